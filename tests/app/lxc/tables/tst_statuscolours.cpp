// Every colour that tells a state reads at 4.5:1 or more where it is shown: the consoles' state texts (a notice
// line such as "Disk full") on each background of the skin, and the white labels over the record-server bars.

#include "BraskPainter.h"
#include "ContrastRatio.h"
#include "Customization.h"

#include <QtTest>

class TestStatusColours : public QObject
{
    Q_OBJECT

private slots:
    void readsAtLeast45_data()
    {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("background");
        const INFRA::Customization skin;
        // Every background a text of the skin lies on; the selection shows its rows' texts in the text colour.
        const char* backgrounds[] = {"WindowBackground", "PanelBackground", "TitleBackground", "InputBackground",
                                     "TableBackground",  "TableAlternate",  "HeaderBackground"};
        for (const char* state : {"SuccessColor", "WarningColor", "FailureColor"}) {
            for (const char* background : backgrounds) {
                QVERIFY(skin.GetColor(state).isValid() && skin.GetColor(background).isValid());
                QTest::addRow("%s on %s", state, background) << skin.GetColor(state) << skin.GetColor(background);
            }
        }
        const struct {
            const char* name;
            QColor bar;
        } bars[] = {{"red", BraskPainter::Red()},
                    {"green", BraskPainter::Green()},
                    {"grey", BraskPainter::Grey()},
                    {"dark grey", BraskPainter::DarkGrey()}};
        for (const auto& bar : bars)
            QTest::addRow("label on the %s bar", bar.name) << BraskPainter::LabelColour() << bar.bar;
    }

    void readsAtLeast45()
    {
        QFETCH(QColor, ink);
        QFETCH(QColor, background);
        const double ratio = ContrastRatio(ink.rgb(), background.rgb());
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3:1").arg(ink.name(), background.name()).arg(ratio, 0, 'f', 2)));
    }

    // The bars still tell their states apart.
    void barsDiffer()
    {
        const QList<QColor> bars = {BraskPainter::Red(), BraskPainter::Green(), BraskPainter::Grey(),
                                    BraskPainter::DarkGrey()};
        for (int a = 0; a < bars.size(); ++a)
            for (int b = a + 1; b < bars.size(); ++b)
                QVERIFY2(ContrastRatio(bars[a].rgb(), bars[b].rgb()) > 1.2 || bars[a].hue() != bars[b].hue(),
                         qPrintable(bars[a].name() + " " + bars[b].name()));
    }
};

QTEST_MAIN(TestStatusColours)
#include "tst_statuscolours.moc"
