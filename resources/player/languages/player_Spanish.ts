<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Lista de reproducción</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Añadir URL de transmisión</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Añadir archivos del disco del grabador</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Añadir carpeta</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Añadir a la lista</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Relación de aspecto</translation>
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
        <translation>Llenar la vista</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Recortar clip</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>No se pudo escribir el clip: el disco está lleno.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>No se pudo escribir el clip.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>No se escribió nada: el sistema de archivos de la carpeta de destino no puede añadir un archivo sin reemplazar otro.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>El clip se ha escrito.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>¿Quitar todos los archivos de la lista?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>¿Quitar los archivos seleccionados de la lista?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Buscar en la lista</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Información del archivo</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Fotograma siguiente</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Reproducir la lista</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Repetir la lista</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Reproducir un archivo</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Repetir un archivo</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Ir a fecha y hora</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Ir a un desplazamiento</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Menú</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Estas rutas son demasiado largas para el reproductor:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Control de reproducción</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Más rápido</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Ocultar la lista</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Mostrar la lista</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Velocidad normal</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Más lento</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>No se pudo guardar la configuración; se conserva la anterior. ¿Cerrar de todos modos?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Captura</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Captura</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>No se pudo tomar la captura.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>La captura se ha guardado.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Una vista</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Dieciséis vistas</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Cuatro vistas</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Nueve vistas</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Vistas</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Siempre encima</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nunca encima</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Encima durante la reproducción</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Esta URL no es una grabación, ni un registro del disco del grabador, ni una transmisión en directo (rtsp o vorn con mode=real, idc e ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Sonido activado</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Sonido desactivado</translation>
    </message>
    <message>
        <source>Harvo</source>
        <translation>Harvo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>video_files</source>
        <translation>Archivos de vídeo</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>No se pudo cargar la traducción de este idioma; el reproductor sigue en inglés.</translation>
    </message>
    <message>
        <source>record_channel</source>
        <translation>CAN</translation>
    </message>
    <message>
        <source>record_main_stream</source>
        <translation>principal</translation>
    </message>
    <message>
        <source>record_sub_stream</source>
        <translation>secundario</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>No se puede reproducir %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>el archivo ya no existe (movido o eliminado)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>sin permiso para leer el archivo</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>el archivo está vacío (0 bytes)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>la grabación está cortada o dañada (sin índice)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>el archivo no tiene vídeo (solo sonido)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>no es un formato de grabación que el reproductor lea</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>la ruta es demasiado larga para el reproductor</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>No se añadieron:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>no es una grabación de vídeo que el reproductor reproduzca (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Flujo recuperado: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Flujo perdido: %1 (%2). Reconexión en %3 s (intento %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Flujo rechazado: %1 (%2). No se reintenta: edite el flujo o ábralo de nuevo.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>nombre de usuario o contraseña incorrectos</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>no hay tal flujo en esta dirección</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>la cámara está ocupada</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>nada responde en esta dirección</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>el flujo no tiene imagen que el reproductor pueda mostrar</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>la cámara terminó el flujo</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>sin imagen desde hace 10 s</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>no se puede leer el flujo</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — reconectando…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — no se reintenta</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>No se pudo leer entera la lista de reproducción %1: se leyeron %2 entradas. El archivo original se conserva como %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>No se pudo leer el archivo de configuración; se usa la configuración predeterminada. El archivo original se conserva como %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Un guardado interrumpido dejó este archivo vacío; se ha conservado: %1. Elimínelo si no lo necesita.</translation>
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
        <translation>El disco o la carpeta es de solo lectura.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>No hay permiso para escribir ahí.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>El disco está lleno.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>El nombre es demasiado largo para ese disco.</translation>
    </message>
</context>
</TS>
