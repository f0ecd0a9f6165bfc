#include "LxBase.h"

#include <QStandardPaths>
#include <QtTest>

// Ordered key/value pairs; Q_DECLARE_METATYPE lets the list serve as a QTest data column.
typedef QList<QPair<QString, QString>> ParamList;
Q_DECLARE_METATYPE(ParamList)

namespace
{

// Copies the pairs in index order, decoding them as UTF-8, so order and duplicates both take part
// in the comparison.
ParamList ParamsOf(const CLxUrl& url)
{
    ParamList out;
    for (int i = 0; i < url.GetParamCount(); ++i)
        out.append({QString::fromUtf8(url.GetKey(i)), QString::fromUtf8(url.GetValue(i))});
    return out;
}

} // namespace

class TestCLxUrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("head");
        QTest::addColumn<ParamList>("params");
        QTest::newRow("local read") << "filer://local/type=rec&format=avi&filename=C:\\rec\\a.avi"
                                    << "filer"
                                    << "local"
                                    << ParamList{{"type", "rec"}, {"format", "avi"}, {"filename", "C:\\rec\\a.avi"}};
        // After filename the rest of the text is its value, even "&type=pic" that looks like
        // another pair.
        QTest::newRow("amp and equals in path")
            << "filer://local/type=rec&format=orv&filename=/srv/a&type=pic=b.orv"
            << "filer"
            << "local" << ParamList{{"type", "rec"}, {"format", "orv"}, {"filename", "/srv/a&type=pic=b.orv"}};
        QTest::newRow("write target") << "filew://local/type=pic&format=jpg&pathname=/tmp/x&y"
                                      << "filew"
                                      << "local"
                                      << ParamList{{"type", "pic"}, {"format", "jpg"}, {"pathname", "/tmp/x&y"}};
        // A text with no key=value part is all head, with its slashes and a trailing slash kept.
        QTest::newRow("media root") << "lxfs://localhost/media"
                                    << "lxfs"
                                    << "localhost/media" << ParamList{};
        QTest::newRow("disk root") << "lxfs://local/"
                                   << "lxfs"
                                   << "local/" << ParamList{};
        // A pair right after "//" gives an empty head.
        QTest::newRow("disk stream") << "lxfs://disk=D1&idc=3&ids=1"
                                     << "lxfs"
                                     << "" << ParamList{{"disk", "D1"}, {"idc", "3"}, {"ids", "1"}};
        // User info and port stay part of the head.
        QTest::newRow("live") << "rtsp://user:pw@127.0.0.1:554/mode=real&idc=1&ids=2"
                              << "rtsp"
                              << "user:pw@127.0.0.1:554" << ParamList{{"mode", "real"}, {"idc", "1"}, {"ids", "2"}};
        QTest::newRow("download range")
            << "filer://local/type=rec&format=orv&filename=/a&b.orv&from=2024-01-02T03:04:05.000&len=60"
            << "filer"
            << "local"
            << ParamList{{"type", "rec"},
                         {"format", "orv"},
                         {"filename", "/a&b.orv"},
                         {"from", "2024-01-02T03:04:05.000"},
                         {"len", "60"}};
        // A plain value may hold "/" and "=" and may be empty; "&" ends it.
        QTest::newRow("value with slash and equals") << "x://h/a=b/c=d&e="
                                                     << "x"
                                                     << "h" << ParamList{{"a", "b/c=d"}, {"e", ""}};
        // Each row from here must fail: no "://", a scheme that starts with a digit, a pair
        // without "=", an empty key, "/" after an empty head, and a trailing "&".
        QTest::newRow("no scheme") << "local/type=rec" << QString() << QString() << ParamList{};
        QTest::newRow("bad scheme") << "1x://local/" << QString() << QString() << ParamList{};
        QTest::newRow("pair without equals") << "x://h/a=1&b" << QString() << QString() << ParamList{};
        QTest::newRow("empty key") << "x://h/a=1&=2" << QString() << QString() << ParamList{};
        QTest::newRow("slash before empty head") << "x:///a=1" << QString() << QString() << ParamList{};
        QTest::newRow("trailing amp") << "x://h/a=1&" << QString() << QString() << ParamList{};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, scheme);
        QFETCH(QString, head);
        QFETCH(ParamList, params);
        CLxUrl url;
        const bool ok = url.Parse(text.toUtf8().constData());
        // A null scheme column marks a row whose parse must fail.
        QCOMPARE(ok, !scheme.isNull());
        QCOMPARE(url.IsValid(), ok);
        if (!ok) {
            // A failed parse leaves no text and no pairs behind.
            QCOMPARE(QString(url.GetText()), QString());
            QCOMPARE(url.GetParamCount(), 0);
            return;
        }
        QCOMPARE(QString(url.GetScheme()), scheme);
        QCOMPARE(QString(url.GetHead()), head);
        QCOMPARE(ParamsOf(url), params);
        QCOMPARE(QString(url.GetText()), text);
        // the builder writes back exactly what was read
        CLxUrl built;
        built.SetScheme(url.GetScheme());
        built.SetHead(url.GetHead());
        for (const auto& p : params)
            built.AddParam(p.first.toUtf8().constData(), p.second.toUtf8().constData());
        QCOMPARE(built.Build(), 0);
        QCOMPARE(QString(built.GetText()), text);
    }

    void build_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<ParamList>("params");
        QTest::addColumn<bool>("ok");
        // The value of filename may hold "&" and "=", since it is read as the rest of the text.
        QTest::newRow("path with separators")
            << "local" << ParamList{{"type", "rec"}, {"filename", "/a&format=mp4&b=c"}} << true;
        // A "&" in a plain value would read back as an extra pair, so Build refuses it.
        QTest::newRow("amp in plain value") << "local" << ParamList{{"disk", "a&idc=9"}, {"idc", "1"}} << false;
        // Only a from/len range may follow a rest-of-text key; any other pair after it would be
        // read as part of the value.
        QTest::newRow("rest not last") << "local" << ParamList{{"filename", "/a"}, {"format", "avi"}} << false;
        QTest::newRow("rest then range") << "local"
                                         << ParamList{{"filename", "/a"}, {"from", "2024-01-01T00:00:00"}, {"len", "5"}}
                                         << true;
        // A range whose len is not a number is refused.
        QTest::newRow("range with bad len")
            << "local" << ParamList{{"filename", "/a"}, {"from", "x"}, {"len", "five"}} << false;
        // A rest value whose end reads as a from/len range is refused, because it could not read
        // back as one value.
        QTest::newRow("rest that looks like a range") << "local" << ParamList{{"pathname", "/a&from=1&len=2"}} << false;
        // "=" in the head and "&" or "/" in a key are all refused.
        QTest::newRow("equals in head") << "a=b" << ParamList{} << false;
        QTest::newRow("bad key") << "local" << ParamList{{"a&b", "1"}} << false;
        QTest::newRow("slash in key") << "" << ParamList{{"a/b", "1"}} << false;
        QTest::newRow("head with slashes") << "localhost/media/" << ParamList{{"k", "v"}} << true;
    }

    // Whatever the builder accepts reads back as the same parts: values never inject parameters.
    void build()
    {
        QFETCH(QString, head);
        QFETCH(ParamList, params);
        QFETCH(bool, ok);
        CLxUrl url;
        url.SetScheme("filer");
        url.SetHead(head.toUtf8().constData());
        for (const auto& p : params)
            url.AddParam(p.first.toUtf8().constData(), p.second.toUtf8().constData());
        QCOMPARE(url.Build() == 0, ok);
        if (!ok) {
            // A refused Build leaves the url invalid.
            QVERIFY(!url.IsValid());
            return;
        }
        CLxUrl back(url.GetText());
        QVERIFY(back.IsValid());
        QCOMPARE(QString(back.GetHead()), head);
        QCOMPARE(ParamsOf(back), params);
    }

    void lookups()
    {
        CLxUrl url("filer://local/type=rec&format=avi&type=pic&filename=/x");
        // With duplicate keys, GetParam returns the first match. A null key and out-of-range
        // indices give null, and index 4 is past the four pairs.
        QCOMPARE(QString(url.GetParam("type")), QString("rec"));
        QVERIFY(!url.GetParam("missing"));
        QVERIFY(!url.GetParam(nullptr));
        QVERIFY(!url.GetKey(-1));
        QVERIFY(!url.GetValue(4));
        url.SetParam("format", "mp4");
        url.SetParam("pathname", "/y");
        // After these SetParam calls the pairs no longer build, and Build returns -1.
        QCOMPARE(url.Build(), -1);
        // RemoveParams clears the pairs while the scheme and head stay, as the built text shows.
        url.RemoveParams();
        url.AddParam("type", "rec");
        url.AddParam("format", "mp4");
        url.AddParam("filename", "/x");
        QCOMPARE(url.Build(), 0);
        QCOMPARE(QString(url.GetText()), QString("filer://local/type=rec&format=mp4&filename=/x"));
        CLxUrl copy;
        copy = url;
        QCOMPARE(QString(copy.GetText()), QString(url.GetText()));
        const char raw[] = {'x', ':', '/', '/', 'h', 0, 'a'};
        // A NUL inside the given length makes the parse fail, while an explicit length of 9 over
        // plain text succeeds.
        QVERIFY(!copy.Parse(raw, sizeof(raw)));
        QVERIFY(copy.Parse("x://h/a=1", 9));
        QVERIFY(!copy.Parse(nullptr));
    }
};

QTEST_GUILESS_MAIN(TestCLxUrl)
#include "tst_clxurl.moc"
