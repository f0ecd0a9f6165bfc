<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>MainWindow</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>about</source>
        <translation>À propos</translation>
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
        <source>clear</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nom du fichier</translation>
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
        <source>maxisize</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Réduire</translation>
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
        <source>play_faster</source>
        <translation>Plus vite</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Plus lent</translation>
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
</context>
</TS>
