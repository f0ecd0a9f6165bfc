<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>Ajouter des fichiers du disque</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disque</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Flux</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Flux principal</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Flux secondaire</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Conseil</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(endommagé)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>L'index de ce disque d'enregistreur est endommagé : ses enregistrements ne peuvent pas être recherchés.</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>La recherche n’a pas pu être préparée.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>L’heure de début doit précéder l’heure de fin.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Veuillez choisir au moins un canal.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>Aucun enregistrement dans cette plage horaire.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Le disque n’a pas pu être parcouru.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Ajouter des fichiers du disque de l’enregistreur</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Ajouter des fichiers du disque de l’enregistreur</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Ajouter une URL de flux</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Exemples</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Effacer l’historique</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocole</translation>
    </message>
    <message>
        <source>username</source>
        <translation>utilisateur</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot-de-passe</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>adresse</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>canal</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>flux</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Conseil</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Veuillez saisir une URL de flux.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Tâches de sauvegarde</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Terminées</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Couper un extrait</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Durée de l’extrait</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Heure du fichier</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Chemin du fichier</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Dossier d'enregistrement</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Conseil</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>Le début de l’extrait doit précéder sa fin.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>L’extrait doit se situer dans la durée de l’enregistrement.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Le chemin de ce dossier est trop long pour le lecteur. Veuillez choisir un dossier au chemin plus court.</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Chemin du fichier</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Dossier d'enregistrement</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Informations sur le fichier</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Format vidéo</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Format audio</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Fréquence d’images</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Chemin du fichier</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>Aller à une heure</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Conseil</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>L’heure est en dehors de l’enregistrement. Veuillez saisir une heure dans sa plage.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Aller à une position</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Secondes depuis le début</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Conseil</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>La position est en dehors de l’enregistrement. Veuillez saisir un nombre de secondes dans la plage.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Premier plan</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Captures</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Extraits</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Sauvegardes</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>En quittant</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Pendant la lecture</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Toujours</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Dossier d'enregistrement</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Conserver les listes de lecture</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Conseil</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Le chemin de ce dossier est trop long pour le lecteur. Veuillez choisir un dossier au chemin plus court.</translation>
    </message>
</context>
</TS>
