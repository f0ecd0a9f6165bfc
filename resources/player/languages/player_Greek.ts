<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Λίστα αναπαραγωγής</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Πληροφορίες</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Προσθήκη URL ροής</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Προσθήκη αρχείων δίσκου καταγραφικού</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Προσθήκη αρχείων</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Προσθήκη φακέλου</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Προσθήκη στη λίστα</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Αναλογία εικόνας</translation>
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
        <translation>Γέμισμα προβολής</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Αρχική</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Εκκαθάριση λίστας</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Κλείσιμο</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Αποκοπή κλιπ</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>Δεν ήταν δυνατή η εγγραφή του κλιπ: ο δίσκος είναι γεμάτος.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Κλιπ</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>Δεν ήταν δυνατή η εγγραφή του κλιπ.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Δεν γράφτηκε τίποτα: το σύστημα αρχείων του φακέλου προορισμού δεν μπορεί να προσθέσει αρχείο χωρίς να αντικαταστήσει άλλο.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>Το κλιπ γράφτηκε.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Διαγραφή</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Αφαίρεση όλων των αρχείων από τη λίστα;</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Αφαίρεση των επιλεγμένων αρχείων από τη λίστα;</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Αναζήτηση στη λίστα</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Πληροφορίες αρχείου</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Όνομα αρχείου</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Επόμενο καρέ</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Πλήρης οθόνη</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Γλώσσα</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Αναπαραγωγή λίστας</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Επανάληψη λίστας</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Αναπαραγωγή ενός αρχείου</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Επανάληψη ενός αρχείου</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Μετάβαση σε ημερομηνία και ώρα</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Μετάβαση σε θέση</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Μενού</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Μεγιστοποίηση</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Ελαχιστοποίηση</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Εμφάνιση στον φάκελο</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Αυτές οι διαδρομές είναι πολύ μεγάλες για το πρόγραμμα:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Παύση</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Αναπαραγωγή</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Έλεγχος αναπαραγωγής</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Γρηγορότερα</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Απόκρυψη λίστας</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Εμφάνιση λίστας</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Κανονική ταχύτητα</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Βραδύτερα</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Δεν ήταν δυνατή η αποθήκευση των ρυθμίσεων· διατηρούνται οι προηγούμενες. Κλείσιμο παρ’ όλα αυτά;</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Ρυθμίσεις</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Στιγμιότυπο</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Στιγμιότυπο</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>Δεν ήταν δυνατή η λήψη στιγμιότυπου.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>Το στιγμιότυπο αποθηκεύτηκε.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Ταχύτητα</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Μία προβολή</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Δεκαέξι προβολές</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Τέσσερις προβολές</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Εννέα προβολές</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Προβολές</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Πάντα στο προσκήνιο</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Ποτέ στο προσκήνιο</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Στο προσκήνιο κατά την αναπαραγωγή</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Διακοπή</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Ειδοποίηση</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Αυτό το URL δεν είναι ούτε εγγραφή, ούτε εγγραφή δίσκου καταγραφικού, ούτε ζωντανή ροή (rtsp ή vorn με mode=real, idc και ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Ήχος ενεργός</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Ήχος ανενεργός</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Μενού</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Ελαχιστοποίηση</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Μεγιστοποίηση</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Κλείσιμο</translation>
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
        <translation>Αρχεία βίντεο</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>Δεν ήταν δυνατή η φόρτωση μετάφρασης για αυτή τη γλώσσα· το πρόγραμμα παραμένει στα αγγλικά.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>ΚΑΝ</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>κύρια</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>δευτερεύουσα</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Δεν είναι δυνατή η αναπαραγωγή του %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>το αρχείο δεν υπάρχει πια (μετακινήθηκε ή διαγράφηκε)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>δεν υπάρχει άδεια ανάγνωσης του αρχείου</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>το αρχείο είναι κενό (0 byte)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>η εγγραφή είναι κομμένη ή κατεστραμμένη (χωρίς ευρετήριο)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>δεν υπάρχει βίντεο στο αρχείο (μόνο ήχος)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>δεν είναι μορφή εγγραφής που διαβάζει η εφαρμογή</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>η διαδρομή είναι πολύ μεγάλη για την εφαρμογή</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Δεν προστέθηκαν:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>δεν είναι εγγραφή βίντεο που αναπαράγει το πρόγραμμα (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Η ροή επανήλθε: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Η ροή χάθηκε: %1 (%2). Επανασύνδεση σε %3 δ (προσπάθεια %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Η ροή απορρίφθηκε: %1 (%2). Δεν θα γίνει νέα προσπάθεια: επεξεργαστείτε τη ροή ή ανοίξτε την ξανά.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>λάθος όνομα χρήστη ή κωδικός πρόσβασης</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>δεν υπάρχει τέτοια ροή σε αυτή τη διεύθυνση</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>η κάμερα είναι απασχολημένη</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>τίποτα δεν απαντά σε αυτή τη διεύθυνση</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>η ροή δεν έχει εικόνα που μπορεί να δείξει η εφαρμογή</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>η κάμερα τερμάτισε τη ροή</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>καμία εικόνα για 10 δ</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>η ροή δεν μπορεί να διαβαστεί</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — επανασύνδεση…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — χωρίς νέα προσπάθεια</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>Η λίστα αναπαραγωγής %1 δεν ήταν δυνατό να διαβαστεί ολόκληρη: διαβάστηκαν %2 καταχωρίσεις. Το αρχικό αρχείο διατηρείται ως %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Δεν ήταν δυνατή η ανάγνωση του αρχείου ρυθμίσεων· χρησιμοποιούνται οι προεπιλογές. Το αρχικό αρχείο διατηρείται ως %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Μια αποθήκευση που διακόπηκε άφησε αυτό το κενό αρχείο· διατηρήθηκε: %1. Διαγράψτε το αν δεν το χρειάζεστε.</translation>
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
        <translation>Ο δίσκος ή ο φάκελος είναι μόνο για ανάγνωση.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Δεν υπάρχει άδεια εγγραφής σε αυτή τη θέση.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Ο δίσκος είναι πλήρης.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Το όνομα είναι πολύ μεγάλο για αυτόν τον δίσκο.</translation>
    </message>
</context>
</TS>
