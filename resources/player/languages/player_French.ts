<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>about</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Ajouter une URL de flux</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Ajouter des fichiers du disque de l’enregistreur</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Ajouter des fichiers</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Ajouter à la liste</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Format d’image</translation>
    </message>
    <message>
        <source>aspect_ratio_16_9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>aspect_ratio_4_3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>aspect_ratio_fill</source>
        <translation>Remplir la vue</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Découper un extrait</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>L’extrait n’a pas pu être écrit : le disque est plein.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Extrait</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>L’extrait n’a pas pu être écrit.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Rien n’a été écrit : le système de fichiers du dossier cible ne peut pas ajouter un fichier sans en remplacer un autre.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>L’extrait a été écrit.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Retirer tous les fichiers de la liste ?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Retirer les fichiers sélectionnés de la liste ?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Rechercher dans la liste</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Informations sur le fichier</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Image suivante</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Lire la liste</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Répéter la liste</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Lire un seul fichier</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Répéter un fichier</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Aller à une date et heure</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Aller à une position</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Ces chemins sont trop longs pour le lecteur :</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Contrôle de lecture</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Plus vite</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Masquer la liste</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Afficher la liste</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Vitesse normale</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Plus lent</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Les réglages n’ont pas pu être enregistrés ; les précédents sont conservés. Fermer quand même ?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>La capture n’a pas pu être prise.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>La capture a été enregistrée.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Une vue</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Seize vues</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Quatre vues</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Neuf vues</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Vues</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Toujours au premier plan</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Jamais au premier plan</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Au premier plan pendant la lecture</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Avis</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>CH</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>principal</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>secondaire</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Cette URL n’est ni un enregistrement, ni un enregistrement du disque de l’enregistreur, ni un flux en direct (rtsp ou vorn avec mode=real, idc et ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Son activé</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Son coupé</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>video_files</source>
        <translation>Fichiers vidéo</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>La traduction de cette langue n’a pas pu être chargée ; le lecteur reste en anglais.</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Lecture impossible de %1 : %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>le fichier n’existe plus (déplacé ou supprimé)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>pas le droit de lire le fichier</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>le fichier est vide (0 octet)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>l’enregistrement est tronqué ou endommagé (pas d’index)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>aucune vidéo dans le fichier (son seul)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>pas un format d’enregistrement que le lecteur lit</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>le chemin est trop long pour le lecteur</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Non ajoutés :</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>pas un enregistrement vidéo lisible par le lecteur (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Flux rétabli : %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Flux perdu : %1 (%2). Reconnexion dans %3 s (tentative %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Flux refusé : %1 (%2). Pas de nouvel essai : modifiez le flux ou ouvrez-le à nouveau.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>nom d’utilisateur ou mot de passe erroné</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>aucun flux de ce nom à cette adresse</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>la caméra est occupée</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>rien ne répond à cette adresse</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>le flux n’a aucune image que le lecteur sache afficher</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>la caméra a mis fin au flux</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>aucune image depuis 10 s</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>le flux est illisible</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — reconnexion…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — pas de nouvel essai</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>La liste de lecture %1 n’a pas pu être lue entièrement : %2 entrées ont été lues. Le fichier d’origine est conservé sous %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Le fichier des réglages n’a pas pu être lu ; les réglages par défaut sont utilisés. Le fichier d’origine est conservé sous %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Un enregistrement interrompu a laissé ce fichier vide ; il a été conservé : %1. Supprimez-le si vous n’en avez pas besoin.</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>K7101_WriteReadOnly</source>
        <translation>Le disque ou le dossier est en lecture seule.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Vous n'avez pas l'autorisation d'écrire à cet emplacement.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Le disque est plein.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Le nom est trop long pour ce disque.</translation>
    </message>
</context>
</TS>
