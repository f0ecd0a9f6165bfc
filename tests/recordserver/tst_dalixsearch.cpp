/*
 * Checks that ReadMediaSearch keeps calling a reader callback until the callback returns non-zero,
 * keeps every entry the full batches added, and hands back the final code, with LXSEARCH_END
 * giving 0. The fake reader is driven by three globals that each test row sets before the call,
 * and ReadMediaSearch gets a null context.
 */
#include "DalixSearch.h"

#include "LxCore.h"
#include "LxFSBase.h"

#include <QtTest>

namespace
{
// A reader that delivers `batches` full batches, then answers `last`.
int g_batches = 0;
int g_last = 0;
int g_calls = 0;

// Each call counts itself. The first g_batches calls fill a batch with count empty descriptors and
// return 0. The next call returns g_last, so a correct reader stops after exactly g_batches + 1
// calls.
int FakeNext(void*, CLxFileDescList* list, int count)
{
    ++g_calls;
    if (g_calls > g_batches)
        return g_last;
    for (int i = 0; i < count; ++i)
        list->Add(new CLxFileDesc());
    return 0;
}
} // namespace

class TestDalixSearch : public QObject
{
    Q_OBJECT

private slots:
    void readsUntilTheEnd_data()
    {
        QTest::addColumn<int>("batches");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("result");
        QTest::newRow("nothing") << 0 << LXSEARCH_END << 0;
        QTest::newRow("three batches") << 3 << LXSEARCH_END << 0;
        // any failure ends the reading and is handed back, not only the end code
        QTest::newRow("failure after two") << 2 << LXSEARCH_EFAIL << LXSEARCH_EFAIL;
        QTest::newRow("bad argument") << 0 << LXSEARCH_EARG << LXSEARCH_EARG;
        QTest::newRow("other code") << 1 << -42 << -42;
    }
    void readsUntilTheEnd()
    {
        QFETCH(int, batches);
        QFETCH(int, last);
        QFETCH(int, result);
        g_batches = batches;
        g_last = last;
        g_calls = 0;
        CLxFileDescList found(1);
        QCOMPARE(ReadMediaSearch(nullptr, &found, FakeNext), result);
        QCOMPARE(g_calls, batches + 1);
        // The expected count shows each full batch holds 256 descriptors, so three batches give
        // 768 entries and "nothing" gives none.
        QCOMPARE(int(found.GetCount()), batches * 256);
    }
};

QTEST_GUILESS_MAIN(TestDalixSearch)
#include "tst_dalixsearch.moc"
