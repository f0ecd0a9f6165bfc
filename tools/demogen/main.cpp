/*
 * Command-line front end of the demo generator. It takes the folder after --out, limits FFmpeg
 * logging to errors, and calls DemoGenerate. It exits 2 on bad usage and 1 when generation fails.
 */
#include "DemoDisks.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    const QStringList args = app.arguments();
    // indexOf finds the first --out only, and an --out with nothing after it counts as missing.
    const int at = args.indexOf("--out");
    if (at < 0 || at + 1 >= args.size()) {
        fprintf(stderr, "usage: nelta_demo_gen --out <program folder>\n");
        return 2;
    }
    QString error;
    if (DemoGenerate(args.at(at + 1), &error) != 0) {
        fprintf(stderr, "nelta_demo_gen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
