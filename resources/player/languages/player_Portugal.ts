<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>MainWindow</name>
    <message>
        <source>Playlist</source>
        <translation>Lista de reprodução</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Adicionar URL de transmissão</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Adicionar ficheiros do disco do gravador</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Adicionar ficheiros</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Adicionar pasta</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Adicionar à lista</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Proporção</translation>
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
        <translation>Preencher a vista</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Limpar lista</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Cortar clipe</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>Não foi possível gravar o clipe: o disco está cheio.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Clipe</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>Não foi possível gravar o clipe.</translation>
    </message>
    <message>
        <source>no_replace</source>
        <translation>Nada foi gravado: o sistema de ficheiros da pasta de destino não consegue adicionar um ficheiro sem substituir outro.</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>O clipe foi gravado.</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Remover todos os ficheiros da lista?</translation>
    </message>
    <message>
        <source>ensure_delete_rows</source>
        <translation>Remover os ficheiros selecionados da lista?</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Procurar na lista</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>Informações do ficheiro</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nome do ficheiro</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Fotograma seguinte</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Ecrã inteiro</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>Reproduzir a lista</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>Repetir a lista</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Reproduzir um ficheiro</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Repetir um ficheiro</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Ir para data e hora</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Ir para um deslocamento</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Menu</translation>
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
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>Estes caminhos são demasiado longos para o leitor:</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Controlo da reprodução</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Mais rápido</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Ocultar a lista</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Mostrar a lista</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Velocidade normal</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Mais lento</translation>
    </message>
    <message>
        <source>save_settings_failed</source>
        <translation>Não foi possível guardar as definições; mantêm-se as anteriores. Fechar mesmo assim?</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Definições</translation>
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
        <translation>Não foi possível fazer a captura.</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>A captura foi guardada.</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Velocidade</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>Uma vista</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>Dezasseis vistas</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>Quatro vistas</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>Nove vistas</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Vistas</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Sempre por cima</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nunca por cima</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Por cima durante a reprodução</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>url_not_playable</source>
        <translation>Este URL não é uma gravação, nem um registo do disco do gravador, nem uma transmissão em direto (rtsp ou vorn com mode=real, idc e ids).</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Som ligado</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Som desligado</translation>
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
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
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
        <translation>Ficheiros de vídeo</translation>
    </message>
    <message>
        <source>language_missing</source>
        <translation>Não foi possível carregar a tradução deste idioma; o leitor continua em inglês.</translation>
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
        <translation>secundário</translation>
    </message>
    <message>
        <source>cannot_play</source>
        <translation>Não é possível reproduzir %1: %2</translation>
    </message>
    <message>
        <source>reason_file_gone</source>
        <translation>o ficheiro já não existe (movido ou apagado)</translation>
    </message>
    <message>
        <source>reason_denied</source>
        <translation>sem permissão para ler o ficheiro</translation>
    </message>
    <message>
        <source>reason_empty</source>
        <translation>o ficheiro está vazio (0 bytes)</translation>
    </message>
    <message>
        <source>reason_cut_short</source>
        <translation>a gravação está cortada ou danificada (sem índice)</translation>
    </message>
    <message>
        <source>reason_no_video</source>
        <translation>o ficheiro não tem vídeo (só som)</translation>
    </message>
    <message>
        <source>reason_not_recording</source>
        <translation>não é um formato de gravação que o leitor lê</translation>
    </message>
    <message>
        <source>reason_path_too_long</source>
        <translation>o caminho é demasiado longo para o leitor</translation>
    </message>
    <message>
        <source>files_refused</source>
        <translation>Não adicionados:</translation>
    </message>
    <message>
        <source>not_a_recording</source>
        <translation>não é uma gravação de vídeo que o leitor reproduza (.mp4, .avi, .orv)</translation>
    </message>
    <message>
        <source>stream_restored</source>
        <translation>Transmissão restabelecida: %1</translation>
    </message>
    <message>
        <source>K7520_StreamLost</source>
        <translation>Transmissão perdida: %1 (%2). Nova ligação dentro de %3 s (tentativa %4)</translation>
    </message>
    <message>
        <source>K7521_StreamRefused</source>
        <translation>Transmissão recusada: %1 (%2). Sem nova tentativa: edite a transmissão ou abra-a de novo.</translation>
    </message>
    <message>
        <source>K7522_WrongLogin</source>
        <translation>nome de utilizador ou palavra-passe errados</translation>
    </message>
    <message>
        <source>K7523_NoSuchStream</source>
        <translation>não há tal transmissão neste endereço</translation>
    </message>
    <message>
        <source>K7524_CameraBusy</source>
        <translation>a câmara está ocupada</translation>
    </message>
    <message>
        <source>K7525_NothingAnswers</source>
        <translation>nada responde neste endereço</translation>
    </message>
    <message>
        <source>K7526_NoPictureToShow</source>
        <translation>a transmissão não tem imagem que o leitor consiga mostrar</translation>
    </message>
    <message>
        <source>K7527_CameraEnded</source>
        <translation>a câmara terminou a transmissão</translation>
    </message>
    <message>
        <source>K7528_NoPicture10s</source>
        <translation>sem imagem há 10 s</translation>
    </message>
    <message>
        <source>K7529_StreamUnreadable</source>
        <translation>não é possível ler a transmissão</translation>
    </message>
    <message>
        <source>K7530_ViewLost</source>
        <translation>%1 — nova ligação…</translation>
    </message>
    <message>
        <source>K7531_ViewRefused</source>
        <translation>%1 — sem nova tentativa</translation>
    </message>
    <message>
        <source>play_list_damaged</source>
        <translation>Não foi possível ler a lista de reprodução %1 por inteiro: foram lidas %2 entradas. O ficheiro original foi guardado como %3.</translation>
    </message>
    <message>
        <source>settings_damaged</source>
        <translation>Não foi possível ler o ficheiro de definições; são usadas as predefinições. O ficheiro original foi guardado como %1.</translation>
    </message>
    <message>
        <source>K7106_KeptEmptyFile</source>
        <translation>Uma gravação interrompida deixou este ficheiro vazio; foi mantido: %1. Elimine-o se não precisar dele.</translation>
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
        <translation>O disco ou a pasta é só de leitura.</translation>
    </message>
    <message>
        <source>K7102_WriteNoPermission</source>
        <translation>Não tem permissão para escrever nesse local.</translation>
    </message>
    <message>
        <source>K7103_WriteDiskFull</source>
        <translation>O disco está cheio.</translation>
    </message>
    <message>
        <source>K7104_WriteNameTooLong</source>
        <translation>O nome é demasiado longo para esse disco.</translation>
    </message>
</context>
</TS>
