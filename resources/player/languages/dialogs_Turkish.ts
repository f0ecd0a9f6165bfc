<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>Kayıt Cihazı Diskinden Dosya Ekle</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Yenile</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Akış</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Tümü</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>Arama hazırlanamadı.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>Başlangıç zamanı bitiş zamanından önce olmalıdır.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Lütfen en az bir kanal seçin.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>Bu zaman aralığında kayıt bulunamadı.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Diskte arama yapılamadı.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Kayıt Cihazı Diskinden Dosya Ekle</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Kayıt Cihazı Diskinden Dosya Ekle</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(hasarlı)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>Bu kayıt diskinin dizini hasarlı: kayıtları aranamaz.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Akış URL’si Ekle</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Örnekler</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Geçmişi temizle</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protokol</translation>
    </message>
    <message>
        <source>username</source>
        <translation>kullanıcı</translation>
    </message>
    <message>
        <source>password</source>
        <translation>parola</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>adres</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>kanal</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>akış</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Lütfen bir akış URL’si girin.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>İlerleme</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Sonuç</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Yedekleme Görevleri</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Çalışıyor</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Tamamlanan</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Klip Kes</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Kes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Klip zamanı</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Dosya zamanı</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Dosya yolu</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Kayıt klasörü</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Biçim</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>Klibin başlangıcı bitişinden önce olmalıdır.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>Klip kaydın süresi içinde olmalıdır.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Bir klasör seçin</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Bu klasörün yolu oynatıcı için çok uzun. Lütfen daha kısa yollu bir klasör seçin.</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Dosya yolu</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Dosya adı</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Kayıt klasörü</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Dosya Bilgisi</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Çözünürlük</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Video biçimi</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Ses biçimi</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Kare hızı</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Dosya yolu</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>Bir Zamana Git</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Başlangıç</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Bitiş</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Zaman kaydın dışında. Lütfen aralığı içinde bir zaman girin.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Bir Konuma Git</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Başlangıçtan saniye</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>Konum kaydın dışında. Lütfen aralık içinde bir saniye sayısı girin.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Üstte tut</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Anlık görüntüler</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Klipler</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Yedekler</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>Çıkışta</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Oynatırken</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Hiçbir zaman</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Her zaman</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Biçim</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Kayıt klasörü</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Oynatma listelerini sakla</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Bir klasör seçin</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Bu klasörün yolu oynatıcı için çok uzun. Lütfen daha kısa yollu bir klasör seçin.</translation>
    </message>
</context>
</TS>
