<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>Añadir archivos del disco del grabador</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Flujo</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>all</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Flujo principal</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Flujo secundario</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>No se pudo preparar la búsqueda.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>La hora de inicio debe ser anterior a la de fin.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Seleccione al menos un canal.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>No se encontró ninguna grabación en este intervalo.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>No se pudo buscar en el disco.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Añadir archivos del disco del grabador</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Añadir archivos del disco del grabador</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(dañado)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>El índice de este disco de grabación está dañado: no se pueden buscar sus grabaciones.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Añadir URL de transmisión</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Ejemplos</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Borrar historial</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocolo</translation>
    </message>
    <message>
        <source>username</source>
        <translation>usuario</translation>
    </message>
    <message>
        <source>password</source>
        <translation>contraseña</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>dirección</translation>
    </message>
    <message>
        <source>port</source>
        <translation>puerto</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>canal</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>flujo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Introduzca una URL de transmisión.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Tareas de copia de seguridad</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>En curso</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Terminadas</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Recortar un clip</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Tiempo del clip</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Tiempo del archivo</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Ruta del archivo</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Carpeta de guardado</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>El inicio del clip debe ser anterior a su fin.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>El clip debe estar dentro del tiempo de la grabación.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Seleccione una carpeta</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>La ruta de esta carpeta es demasiado larga para el reproductor. Elija una carpeta con una ruta más corta.</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Ruta del archivo</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Carpeta de guardado</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Información del archivo</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Formato de vídeo</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Formato de audio</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Fotogramas por segundo</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Ruta del archivo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>Ir a una hora</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>La hora está fuera de la grabación. Introduzca una hora dentro de su intervalo.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Ir a un desplazamiento</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Segundos desde el inicio</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>El desplazamiento está fuera de la grabación. Introduzca un número de segundos dentro del intervalo.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Mantener encima</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Capturas</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Clips</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Copias de seguridad</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>Al salir</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Durante la reproducción</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Siempre</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Carpeta de guardado</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Conservar las listas</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Seleccione una carpeta</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>La ruta de esta carpeta es demasiado larga para el reproductor. Elija una carpeta con una ruta más corta.</translation>
    </message>
</context>
</TS>
