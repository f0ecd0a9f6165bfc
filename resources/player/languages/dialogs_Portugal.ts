<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>Sobre</translation>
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
        <translation>Adicionar ficheiros do disco do gravador</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disco</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Fluxo</translation>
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
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Fluxo principal</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Fluxo secundário</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Dica</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>Não foi possível preparar a pesquisa.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>A hora de início tem de ser anterior à de fim.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Selecione pelo menos um canal.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>Não foi encontrada nenhuma gravação neste intervalo.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>Não foi possível pesquisar o disco.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Adicionar ficheiros do disco do gravador</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Adicionar ficheiros do disco do gravador</translation>
    </message>
    <message>
        <source>disk_damaged</source>
        <translation>(danificado)</translation>
    </message>
    <message>
        <source>error_disk_damaged</source>
        <translation>O índice deste disco de gravação está danificado: as suas gravações não podem ser pesquisadas.</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Adicionar URL de transmissão</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Exemplos</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Limpar histórico</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocolo</translation>
    </message>
    <message>
        <source>username</source>
        <translation>utilizador</translation>
    </message>
    <message>
        <source>password</source>
        <translation>palavra-passe</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>endereço</translation>
    </message>
    <message>
        <source>port</source>
        <translation>porta</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>canal</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>fluxo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Dica</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Introduza um URL de transmissão.</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Progresso</translation>
    </message>
    <message>
        <source>result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Tarefas de cópia de segurança</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Em curso</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Concluídas</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Cortar um clipe</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Tempo do clipe</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>Tempo do ficheiro</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Caminho do ficheiro</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Pasta de gravação</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Dica</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>O início do clipe tem de ser anterior ao fim.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>O clipe tem de estar dentro do tempo da gravação.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Selecione uma pasta</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>O caminho desta pasta é demasiado longo para o leitor. Escolha uma pasta com um caminho mais curto.</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Caminho do ficheiro</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>Nome do ficheiro</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Pasta de gravação</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>Informações do ficheiro</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Formato de vídeo</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Formato de áudio</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Fotogramas por segundo</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>Caminho do ficheiro</translation>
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
        <translation>Ir para uma hora</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Início</translation>
    </message>
    <message>
        <source>end</source>
        <translation>Fim</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Dica</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>A hora está fora da gravação. Introduza uma hora dentro do intervalo.</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Ir para um deslocamento</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Segundos desde o início</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Dica</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>O deslocamento está fora da gravação. Introduza um número de segundos dentro do intervalo.</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>Manter por cima</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Capturas</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Clipes</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Cópias de segurança</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>Ao sair</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>Durante a reprodução</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Sempre</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Pasta de gravação</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Manter as listas</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Selecione uma pasta</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Dica</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>O caminho desta pasta é demasiado longo para o leitor. Escolha uma pasta com um caminho mais curto.</translation>
    </message>
</context>
</TS>
