<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>Πληροφορίες</translation>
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
        <translation>Προσθήκη αρχείων δίσκου καταγραφικού</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Δίσκος</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Ανανέωση</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Ώρα</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Ροή</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Κανάλι</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Όλα</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Κύρια ροή</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Δευτερεύουσα ροή</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Προειδοποίηση</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Υπόδειξη</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>Δεν ήταν δυνατή η προετοιμασία της αναζήτησης.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>Η ώρα έναρξης πρέπει να είναι πριν από την ώρα λήξης.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Επιλέξτε τουλάχιστον ένα κανάλι.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>Δεν βρέθηκε εγγραφή σε αυτό το διάστημα.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Δεν ήταν δυνατή η αναζήτηση στον δίσκο.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Προσθήκη αρχείων δίσκου καταγραφικού</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Προσθήκη αρχείων δίσκου καταγραφικού</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(κατεστραμμένος)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>Το ευρετήριο αυτού του δίσκου εγγραφής είναι κατεστραμμένο: οι εγγραφές του δεν μπορούν να αναζητηθούν.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Προσθήκη URL ροής</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Παραδείγματα</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Εκκαθάριση ιστορικού</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>πρωτόκολλο</translation>
    </message>
    <message>
        <source>username</source>
        <translation>χρήστης</translation>
    </message>
    <message>
        <source>password</source>
        <translation>κωδικός</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>διεύθυνση</translation>
    </message>
    <message>
        <source>port</source>
        <translation>θύρα</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>κανάλι</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>ροή</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Υπόδειξη</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Εισαγάγετε ένα URL ροής.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Όνομα</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Ώρα</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Πρόοδος</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Αποτέλεσμα</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Εργασίες αντιγράφων ασφαλείας</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Σε εξέλιξη</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Ολοκληρωμένες</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Αποκοπή κλιπ</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Αποκοπή</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Χρόνος κλιπ</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Χρόνος αρχείου</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Διαδρομή αρχείου</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Φάκελος αποθήκευσης</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Μορφή</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Υπόδειξη</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>Η αρχή του κλιπ πρέπει να είναι πριν από το τέλος του.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>Το κλιπ πρέπει να βρίσκεται μέσα στον χρόνο της εγγραφής.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Επιλογή φακέλου</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Η διαδρομή αυτού του φακέλου είναι πολύ μεγάλη για το πρόγραμμα. Επιλέξτε φάκελο με μικρότερη διαδρομή.</translation>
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
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Διαδρομή αρχείου</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Όνομα αρχείου</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Φάκελος αποθήκευσης</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Πληροφορίες αρχείου</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Ανάλυση</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Μορφή βίντεο</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Μορφή ήχου</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Ρυθμός καρέ</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Διαδρομή αρχείου</translation>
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
        <translation>Μετάβαση σε ώρα</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Ώρα</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Έναρξη</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Λήξη</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Υπόδειξη</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Η ώρα είναι εκτός της εγγραφής. Εισαγάγετε ώρα εντός του εύρους της.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Μετάβαση σε θέση</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Δευτερόλεπτα από την αρχή</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Υπόδειξη</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Η θέση είναι εκτός της εγγραφής. Εισαγάγετε αριθμό δευτερολέπτων εντός του εύρους.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Ρυθμίσεις</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Στο προσκήνιο</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Στιγμιότυπα</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Κλιπ</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Αντίγραφα ασφαλείας</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>Κατά την έξοδο</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Κατά την αναπαραγωγή</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Ποτέ</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Πάντα</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Μορφή</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Φάκελος αποθήκευσης</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Διατήρηση λιστών αναπαραγωγής</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Επιλογή φακέλου</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Υπόδειξη</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Η διαδρομή αυτού του φακέλου είναι πολύ μεγάλη για το πρόγραμμα. Επιλέξτε φάκελο με μικρότερη διαδρομή.</translation>
    </message>
</context>
</TS>
