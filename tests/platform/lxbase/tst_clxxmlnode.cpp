/*
 * Tests the XML reader CLxXmlNode on the tree it builds from a real play-list file, on its
 * handling of entities, and on broken, too deep and randomly damaged input. Text and attributes
 * come back undecoded, and DecodeEntities decodes them when asked. A CLxXmlNode used as the
 * document holds the parsed tree, and ParseXml returns its root or null on failure. The mutation
 * slot reuses one document for every parse.
 */
#include "LxBase.h"

#include <QStandardPaths>
#include <QtTest>

#include <random>

class TestCLxXmlNode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void readsWriterOutput()
    {
        // what the play-list writer produces, bare "&" included
        const QByteArray text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PlayList>\r\n\t<ListName>A & B</ListName>"
            "\r\n\t<FileNum>2</FileNum>\r\n\t<PlayFiles>\r\n\t\t<FileItem>\r\n\t\t\t<Url>filer://local/"
            "type=rec&format=avi&filename=C:\\a&amp;b.avi</Url>\r\n\t\t</FileItem>\r\n\t\t<FileItem/>"
            "\r\n\t</PlayFiles>\r\n</PlayList>\r\n";
        CLxXmlNode doc;
        // a reader that counts the terminating NUL must get the same result
        CLxXmlNode* root = doc.ParseXml(text.constData(), size_t(text.size()) + 1);
        QVERIFY(root);
        QCOMPARE(QString(root->GetName()), QString("PlayList"));
        // Only whitespace lies between the root's children, and the root's text reads as empty.
        QCOMPARE(QString(root->GetText()), QString());
        QStringList names;
        for (CLxXmlNode* c = root->GetFirstChild(); c; c = root->GetNextChild(c))
            names << c->GetName();
        QCOMPARE(names, QStringList({"ListName", "FileNum", "PlayFiles"}));
        // A bare "&" in text is accepted and kept.
        QCOMPARE(QString(root->FindChild("ListName")->GetText()), QString("A & B"));
        CLxXmlNode* files = root->FindChild("PlayFiles");
        // The self-closing <FileItem/> counts as a child, which makes two.
        QCOMPARE(files->GetChildCount(), 2);
        // the reader undoes the writer's own "&amp;" itself: the text comes as written
        QCOMPARE(QString(files->GetFirstChild()->FindChild("Url")->GetText()),
                 QString("filer://local/type=rec&format=avi&filename=C:\\a&amp;b.avi"));
        // A grandchild is not one of root's children, so GetNextChild on it gives null.
        QVERIFY(!root->GetNextChild(files->GetFirstChild()));
        QVERIFY(!root->FindChild("Missing"));
    }

    void entitiesAndMarkup()
    {
        // The text opens with a UTF-8 byte order mark, a DOCTYPE with an internal ENTITY
        // declaration and a comment before the root.
        const QByteArray text = "\xef\xbb\xbf<!DOCTYPE r [<!ENTITY x \"boom\">]><!-- c --><r a='1 &lt; 2' b=\"&#x41;\">"
                                "&lt;&#233;&#0;&#xD800;&x;&amp<![CDATA[<&>]]><?pi x?><!-- in --></r>";
        CLxXmlNode doc;
        CLxXmlNode* root = doc.ParseXml(text.constData(), size_t(text.size()));
        QVERIFY(root);
        // Attribute values keep their references undecoded, in single quotes as in double.
        QCOMPARE(QString(root->GetAttribute("a")), QString("1 &lt; 2"));
        QCOMPARE(QString(root->GetAttribute("b")), QString("&#x41;"));
        QVERIFY(!root->GetAttribute("c"));
        // The character data and the CDATA content join unchanged, while the inner comment and the
        // processing instruction are left out.
        QCOMPARE(QString(root->GetText()), QString("&lt;&#233;&#0;&#xD800;&x;&amp<&>"));
        // numeric references to nothing and unknown entities stay as written
        QCOMPARE(QString::fromStdString(CLxXmlNode::DecodeEntities(root->GetText())),
                 QString::fromUtf8("<\xc3\xa9&#0;&#xD800;&x;&amp<&>"));
        // Decoding is a single pass, so "&amp;amp;" gives "&amp;" and not "&".
        QCOMPARE(QString::fromStdString(CLxXmlNode::DecodeEntities("&amp;amp;&quot;&apos;&gt;&#65;")),
                 QString("&amp;\"'>A"));
        QCOMPARE(QString::fromStdString(CLxXmlNode::DecodeEntities(nullptr)), QString());
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text only") << QByteArray("hello");
        QTest::newRow("truncated tag") << QByteArray("<a><b>x</b");
        QTest::newRow("unclosed") << QByteArray("<a><b>x</b>");
        QTest::newRow("mismatched") << QByteArray("<a><b></a></b>");
        QTest::newRow("two roots") << QByteArray("<a/><b/>");
        QTest::newRow("unterminated attribute") << QByteArray("<a x=\"1></a>");
        QTest::newRow("attribute without value") << QByteArray("<a x></a>");
        QTest::newRow("unterminated comment") << QByteArray("<a><!-- x</a>");
        QTest::newRow("unterminated cdata") << QByteArray("<a><![CDATA[x</a>");
        QTest::newRow("binary") << QByteArray("<a>\x00\x01\xff</a>", 9);
        QTest::newRow("only declaration") << QByteArray("<?xml version=\"1.0\"?>");
        // One level past MaxDepth is refused, while depthLimitIsInclusive accepts exactly
        // MaxDepth.
        QTest::newRow("too deep") << QByteArray("<a>").repeated(CLxXmlNode::MaxDepth + 1) +
                                         QByteArray("</a>").repeated(CLxXmlNode::MaxDepth + 1);
        // A very long run of unclosed tags, far past the depth limit, must be refused as well.
        QTest::newRow("very deep unclosed") << QByteArray("<a>").repeated(200000);
    }

    void badInput()
    {
        QFETCH(QByteArray, text);
        CLxXmlNode doc;
        QVERIFY(!doc.ParseXml(text.constData(), size_t(text.size())));
        // A failed parse leaves the document without children.
        QVERIFY(!doc.GetFirstChild());
        // A null buffer fails whatever length comes with it.
        QVERIFY(!doc.ParseXml(nullptr, 10));
    }

    void depthLimitIsInclusive()
    {
        const QByteArray text =
            QByteArray("<a>").repeated(CLxXmlNode::MaxDepth) + QByteArray("</a>").repeated(CLxXmlNode::MaxDepth);
        CLxXmlNode doc;
        QVERIFY(doc.ParseXml(text.constData(), size_t(text.size())));
    }

    // Random damage of a good document never crashes the reader (run under the sanitizers).
    void mutatedInput()
    {
        const QByteArray good =
            "<?xml version=\"1.0\"?><Config><A x=\"1\">t &amp; u</A><B><C/><![CDATA[z]]></B></Config>";
        // A fixed seed makes the 20000 cases the same on every run.
        std::mt19937 rng(12345);
        CLxXmlNode doc;
        for (int i = 0; i < 20000; ++i) {
            QByteArray t = good;
            // Each case gets 1 to 4 edits: overwrite one byte, delete 1 to 8 bytes, or cut the
            // text at pos.
            const int edits = 1 + int(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                const int pos = int(rng() % uint32_t(t.size()));
                switch (rng() % 3) {
                case 0:
                    t[pos] = char(rng() % 256);
                    break;
                case 1:
                    t.remove(pos, 1 + int(rng() % 8));
                    break;
                default:
                    t.truncate(pos);
                    break;
                }
                // An empty text leaves no position to pick, since rng() % 0 is undefined, so the
                // edits stop.
                if (t.isEmpty())
                    break;
            }
            if (CLxXmlNode* root = doc.ParseXml(t.constData(), size_t(t.size())))
                QVERIFY(root->GetName()[0] != '\0');
        }
    }
};

QTEST_GUILESS_MAIN(TestCLxXmlNode)
#include "tst_clxxmlnode.moc"
