// The yardstick of the start-up benchmark: a Qt widget window of a console's size and nothing else. It
// prints "painted" at its first paint and ends, as the consoles do under NELTA_STARTUP_MARK=exit.
#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace
{
class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_painted)
            return;
        m_painted = true;
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(800, 500);
    window.show();
    return app.exec();
}
