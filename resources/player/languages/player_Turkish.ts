<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Oynatma listesi</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Akış URL’si ekle</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Kayıt cihazı diskinden dosya ekle</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Dosya ekle</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Klasör ekle</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Listeye ekle</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>En boy oranı</translation>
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
        <translation>Görünümü doldur</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Orijinal</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Listeyi temizle</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Klip kes</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>Klip yazılamadı: disk dolu.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Klip</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>Klip yazılamadı.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Hiçbir şey yazılmadı: hedef klasörün dosya sistemi, başka bir dosyayı değiştirmeden dosya ekleyemiyor.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>Klip yazıldı.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Tüm dosyalar listeden kaldırılsın mı?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Seçili dosyalar listeden kaldırılsın mı?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Listede ara</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Dosya bilgisi</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Dosya adı</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Sonraki kare</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Tam ekran</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Listeyi oynat</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Listeyi tekrarla</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Tek dosya oynat</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Tek dosyayı tekrarla</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Tarih ve saate git</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Konuma git</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Büyüt</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Simge durumuna küçült</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Klasörde göster</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Bu yollar oynatıcı için çok uzun:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Oynat</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Oynatma denetimi</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Daha hızlı</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Listeyi gizle</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Listeyi göster</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Normal hız</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Daha yavaş</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Ayarlar kaydedilemedi; öncekiler korunuyor. Yine de kapatılsın mı?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Anlık görüntü</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Anlık görüntü</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>Anlık görüntü alınamadı.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>Anlık görüntü kaydedildi.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Hız</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Tek görünüm</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>On altı görünüm</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Dört görünüm</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Dokuz görünüm</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Görünümler</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Her zaman üstte</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Hiçbir zaman üstte değil</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Oynatırken üstte</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Bildirim</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Bu URL ne bir kayıt, ne kayıt cihazı diski kaydı ne de canlı akış (mode=real, idc ve ids içeren rtsp veya vorn).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Ses açık</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Ses kapalı</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Simge durumuna küçült</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Büyüt</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>video_files</source>
        <translation>Video dosyaları</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>Bu dilin çevirisi yüklenemedi; oynatıcı İngilizce kalıyor.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>KNL</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>ana</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>alt</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>%1 oynatılamıyor: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>dosya artık yok (taşındı veya silindi)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>dosyayı okuma izni yok</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>dosya boş (0 bayt)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>kayıt yarıda kesilmiş veya bozuk (dizin yok)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>dosyada video yok (yalnızca ses)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>oynatıcının okuduğu bir kayıt biçimi değil</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>yol oynatıcı için çok uzun</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Bunlar eklenmedi:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>oynatıcının oynattığı bir video kaydı değil (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Yayın geri geldi: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Yayın kesildi: %1 (%2). %3 sn içinde yeniden bağlanılacak (deneme %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Yayın reddedildi: %1 (%2). Yeniden denenmeyecek: yayını düzenleyin ya da yeniden açın.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>kullanıcı adı ya da parola yanlış</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>bu adreste böyle bir yayın yok</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>kamera meşgul</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>bu adreste hiçbir şey yanıt vermiyor</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>yayında oynatıcının gösterebileceği bir görüntü yok</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>kamera yayını sonlandırdı</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>10 sn boyunca görüntü yok</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>yayın okunamıyor</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — yeniden bağlanılıyor…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — yeniden denenmeyecek</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>%1 oynatma listesi tamamen okunamadı: %2 öge okundu. Özgün dosya %3 olarak saklandı.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Ayarlar dosyası okunamadı; varsayılan ayarlar kullanılıyor. Özgün dosya %1 olarak saklandı.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Yarıda kalan bir kaydetme bu boş dosyayı bıraktı; dosya korundu: %1. Gerekmiyorsa silin.</translation>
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
        <translation>Disk veya klasör salt okunur.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Oraya yazma izni yok.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>Disk dolu.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>Ad bu disk için çok uzun.</translation>
    </message>
</context>
</TS>
