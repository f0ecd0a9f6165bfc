#include "RtpAssembler.h"

#include <QtTest>

#include <algorithm>
#include <random>

using lxlive::LivePicture;
using lxlive::RtpAssembler;

namespace
{

constexpr int kPt = 96;
const QByteArray kSps = QByteArray::fromHex("6742c01e95a0500100");
const QByteArray kPps = QByteArray::fromHex("68ce3c80");
// Slices whose first macroblock is 0 (the bit after the header is set): a key frame and a picture after it.
const QByteArray kIdr = QByteArray::fromHex("6588840021fff0");
const QByteArray kP = QByteArray::fromHex("419a22aabbcc");

QByteArray Rtp(uint16_t seq, uint32_t ts, bool marker, const QByteArray& payload, int pt = kPt, uint32_t ssrc = 7)
{
    QByteArray p(12, 0);
    p[0] = char(0x80);
    p[1] = char((marker ? 0x80 : 0) | pt);
    p[2] = char(seq >> 8);
    p[3] = char(seq);
    for (int i = 0; i < 4; ++i) {
        p[4 + i] = char(ts >> (24 - 8 * i));
        p[8 + i] = char(ssrc >> (24 - 8 * i));
    }
    return p + payload;
}

QByteArray AnnexB(const QList<QByteArray>& nals)
{
    QByteArray out;
    for (const QByteArray& n : nals)
        out += QByteArray::fromHex("00000001") + n;
    return out;
}

QByteArray Stap(const QList<QByteArray>& nals)
{
    QByteArray out(1, char(24 | 0x60));
    for (const QByteArray& n : nals)
        out += char(n.size() >> 8) + QByteArray(1, char(n.size())) + n;
    return out;
}

// The fragments of a NAL unit in FU-A packets of at most `chunk` bytes of its body.
QList<QByteArray> Fragments(const QByteArray& nal, int chunk)
{
    QList<QByteArray> out;
    const QByteArray body = nal.mid(1);
    for (int at = 0; at < body.size(); at += chunk) {
        const bool first = at == 0;
        const bool last = at + chunk >= body.size();
        QByteArray p;
        p += char((nal[0] & 0xe0) | 28);
        p += char((first ? 0x80 : 0) | (last ? 0x40 : 0) | (nal[0] & 0x1f));
        p += body.mid(at, chunk);
        out << p;
    }
    return out;
}

// A picture as its packets: a key frame carries its parameter sets and a fragmented slice.
QList<QByteArray> PicturePackets(uint16_t* seq, uint32_t ts, bool key)
{
    QList<QByteArray> payloads;
    if (key) {
        payloads << Stap({kSps, kPps});
        payloads << Fragments(kIdr + QByteArray(40, char(0x11)), 12);
    } else {
        payloads << Fragments(kP + QByteArray(20, char(0x22)), 10);
    }
    QList<QByteArray> out;
    for (int i = 0; i < payloads.size(); ++i)
        out << Rtp((*seq)++, ts, i == payloads.size() - 1, payloads[i]);
    return out;
}

void Push(RtpAssembler& a, const QByteArray& p, int64_t now)
{
    a.Push(reinterpret_cast<const uint8_t*>(p.constData()), size_t(p.size()), now);
}

QList<uint32_t> TakeAll(RtpAssembler& a, int64_t now, QList<LivePicture>* pictures = nullptr)
{
    QList<uint32_t> out;
    LivePicture picture;
    while (a.Take(now, &picture)) {
        out << picture.timestamp;
        if (pictures)
            *pictures << picture;
    }
    return out;
}

QByteArray Bytes(const LivePicture& picture)
{
    return QByteArray(reinterpret_cast<const char*>(picture.data.data()), int(picture.data.size()));
}

// Whether a picture handed out is start-code separated units, each non-empty, none with the forbidden bit.
bool WellFormed(const LivePicture& picture)
{
    const QByteArray data = Bytes(picture);
    const QByteArray start = QByteArray::fromHex("00000001");
    if (!data.startsWith(start))
        return false;
    for (int at = 0; at < data.size();) {
        const int next = data.indexOf(start, at + 4);
        const int end = next < 0 ? data.size() : next;
        if (end - at <= 4 || (data[at + 4] & 0x80))
            return false;
        at = end;
    }
    return true;
}

// H.265 units: parameter sets, a key frame's slice (IDR_W_RADL) and a P picture's (TRAIL_R).
const QByteArray kVps = QByteArray::fromHex("40010c01ffff");
const QByteArray kSps265 = QByteArray::fromHex("420101016000");
const QByteArray kPps265 = QByteArray::fromHex("4401c172");
const QByteArray kIdr265 = QByteArray::fromHex("2601af0a1b2c3d4e5f");
const QByteArray kTrail = QByteArray::fromHex("0201d0112233");

QByteArray Aggregation(const QList<QByteArray>& nals, bool donl)
{
    QByteArray out = QByteArray::fromHex("6001");
    for (int i = 0; i < nals.size(); ++i) {
        if (donl)
            out += i == 0 ? QByteArray::fromHex("0007") : QByteArray(1, char(1));
        out += char(nals[i].size() >> 8) + QByteArray(1, char(nals[i].size())) + nals[i];
    }
    return out;
}

// The fragments of an H.265 unit, `chunk` bytes of its body each; the first carries a DONL when asked.
QList<QByteArray> Fragments265(const QByteArray& nal, int chunk, bool donl)
{
    QList<QByteArray> out;
    const QByteArray body = nal.mid(2);
    for (int at = 0; at < body.size(); at += chunk) {
        const bool first = at == 0;
        const bool last = at + chunk >= body.size();
        QByteArray p;
        p += char((nal[0] & 0x81) | (49 << 1));
        p += nal[1];
        p += char((first ? 0x80 : 0) | (last ? 0x40 : 0) | ((nal[0] >> 1) & 0x3f));
        if (first && donl)
            p += QByteArray::fromHex("0007");
        p += body.mid(at, chunk);
        out << p;
    }
    return out;
}

// A single unit packet, with a DONL after its header when asked.
QByteArray Single265(const QByteArray& nal, bool donl)
{
    return donl ? nal.left(2) + QByteArray::fromHex("0007") + nal.mid(2) : nal;
}

} // namespace

class RtpAssemblerTest : public QObject
{
    Q_OBJECT

private slots:
    void closesPicturesOnTheMarker_data();
    void closesPicturesOnTheMarker();
    void putsReorderedPacketsBack();
    void aLossCostsOnlyWhatWasLost_data();
    void aLossCostsOnlyWhatWasLost();
    void handsOverTheUnitsThatCame_data();
    void handsOverTheUnitsThatCame();
    void givesUpAHoleByTheCallersLimit_data();
    void givesUpAHoleByTheCallersLimit();
    void aPictureWhoseEndIsLostGoesOnceTheStreamIsQuiet();
    void hostilePacketsHandOutOnlyWellFormedUnits_data();
    void hostilePacketsHandOutOnlyWellFormedUnits();
    void holdsABoundedNumberOfPackets();
    void holdsABoundedAmountOfMemory_data();
    void holdsABoundedAmountOfMemory();
    void startsOverWhenNumbersGoBack_data();
    void startsOverWhenNumbersGoBack();
    void readsH265Payloads_data();
    void readsH265Payloads();
};

void RtpAssemblerTest::closesPicturesOnTheMarker_data()
{
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<QByteArray>("picture");
    QTest::newRow("single NAL units") << QList<QByteArray>{kSps, kPps, kIdr} << AnnexB({kSps, kPps, kIdr});
    QTest::newRow("STAP-A") << QList<QByteArray>{Stap({kSps, kPps, kIdr})} << AnnexB({kSps, kPps, kIdr});
    QTest::newRow("FU-A") << (QList<QByteArray>{Stap({kSps, kPps})} + Fragments(kIdr + QByteArray(30, 'x'), 7))
                          << AnnexB({kSps, kPps, kIdr + QByteArray(30, 'x')});
    QTest::newRow("FU-A of one fragment")
        << QList<QByteArray>{kSps, kPps, Fragments(kIdr, 100).front()} << AnnexB({kSps, kPps, kIdr});
}

// A picture is handed out when its last packet is in, not when the next picture's first packet comes.
void RtpAssemblerTest::closesPicturesOnTheMarker()
{
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(QByteArray, picture);
    RtpAssembler a(kPt);
    LivePicture out;
    for (int i = 0; i < payloads.size(); ++i) {
        QVERIFY(!a.Take(i, &out));
        Push(a, Rtp(uint16_t(65533 + i), 9000, i == payloads.size() - 1, payloads[i]), 1000 + i);
    }
    QVERIFY(a.Take(2000, &out));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out.data.data()), int(out.data.size())), picture);
    QVERIFY(out.key);
    QCOMPARE(out.timestamp, 9000u);
    QCOMPARE(out.arrivedUs, int64_t(1000 + payloads.size() - 1));
    QVERIFY(!a.Take(2000, &out));
    QCOMPARE(a.Counts().lost + a.Counts().damaged + a.Counts().skipped, 0u);
}

void RtpAssemblerTest::putsReorderedPacketsBack()
{
    uint16_t seq = 100;
    QList<QByteArray> packets;
    for (int i = 0; i < 20; ++i)
        packets += PicturePackets(&seq, uint32_t(i * 3600), i % 10 == 0);
    // Each packet moved up to five places, as a network with jitter does.
    std::mt19937 random(5);
    for (int i = 3; i + 5 < packets.size(); i += 3)
        std::swap(packets[i], packets[i + 1 + int(random() % 4)]);
    RtpAssembler a(kPt);
    QList<uint32_t> shown;
    for (const QByteArray& p : packets) {
        Push(a, p, 0);
        shown += TakeAll(a, 0);
    }
    QCOMPARE(shown.size(), 20);
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown[i], uint32_t(i * 3600));
    QCOMPARE(a.Counts().lost, 0u);
}

void RtpAssemblerTest::aLossCostsOnlyWhatWasLost_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("packet");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("damaged");
    // Pictures 0 and 5 are key frames, the rest have one slice in three fragments; packet -1 is all of the picture.
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("middle of a P picture") << 2 << 1 << all << QList<int>{2};
    QTest::newRow("marker of a P picture") << 1 << 2 << all << QList<int>{1};
    // The rest of the slice cannot be read without its head; the decoder conceals the picture from the one before.
    QTest::newRow("first packet of a P picture") << 3 << 0 << QList<int>{0, 1, 2, 4, 5, 6, 7} << QList<int>();
    QTest::newRow("a whole P picture") << 3 << -1 << QList<int>{0, 1, 2, 4, 5, 6, 7} << QList<int>{4};
    // The decoder keeps the parameter sets of the stream's description and of the key frames before.
    QTest::newRow("parameter sets of a key frame") << 5 << 0 << all << QList<int>{5};
    QTest::newRow("slice of a key frame") << 5 << 3 << all << QList<int>{5};
    QTest::newRow("a whole key frame") << 5 << -1 << QList<int>{0, 1, 2, 3, 4, 6, 7} << QList<int>{6};
}

// A picture with a lost packet is handed out with what came, and play goes on with the pictures after it: a loss
// never holds back the pictures up to the next key frame.
void RtpAssemblerTest::aLossCostsOnlyWhatWasLost()
{
    QFETCH(int, picture);
    QFETCH(int, packet);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, damaged);
    uint16_t seq = 0;
    RtpAssembler a(kPt);
    QList<LivePicture> out;
    int64_t now = 0;
    int lost = 0;
    for (int i = 0; i < 8; ++i) {
        const QList<QByteArray> packets = PicturePackets(&seq, uint32_t(i * 3600), i % 5 == 0);
        for (int k = 0; k < packets.size(); ++k) {
            if (i == picture && (packet < 0 || k == packet))
                ++lost;
            else
                Push(a, packets[k], now);
        }
        TakeAll(a, now, &out);
        now += 40000;
    }
    // The hole is given up once the reorder wait has passed; play never stalls behind it.
    TakeAll(a, now + a.ReorderWaitUs(), &out);
    QList<int> pictures, hurt;
    for (const LivePicture& p : out) {
        pictures << int(p.timestamp / 3600);
        if (p.damaged)
            hurt << int(p.timestamp / 3600);
        QVERIFY(WellFormed(p));
        QCOMPARE(p.key, p.timestamp % (5 * 3600) == 0);
    }
    QCOMPARE(pictures, shown);
    QCOMPARE(hurt, damaged);
    QCOMPARE(a.Counts().lost, uint64_t(lost));
    QCOMPARE(a.Counts().damaged, uint64_t(damaged.size()));
}

void RtpAssemblerTest::handsOverTheUnitsThatCame_data()
{
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<int>("lost");
    QTest::addColumn<QByteArray>("picture");
    const QByteArray slice = kIdr + QByteArray(20, 'k');
    const QList<QByteArray> fu = Fragments(slice, 8);
    const QByteArray second = QByteArray::fromHex("65b8") + QByteArray(6, 's');
    // The head of a unit cut by a loss decodes; the decoder conceals the rest of its slice.
    QTest::newRow("middle fragment") << (QList<QByteArray>{Stap({kSps, kPps})} + fu) << 2
                                     << AnnexB({kSps, kPps, slice.left(9)});
    QTest::newRow("last fragment") << (QList<QByteArray>{Stap({kSps, kPps})} + fu) << 3
                                   << AnnexB({kSps, kPps, slice.left(17)});
    // Without its head a unit cannot be read: its fragments go, the next whole unit stays.
    QTest::newRow("first fragment") << (QList<QByteArray>{Stap({kSps, kPps})} + fu + QList<QByteArray>{second}) << 1
                                    << AnnexB({kSps, kPps, second});
    QTest::newRow("parameter sets") << (QList<QByteArray>{Stap({kSps, kPps})} + fu) << 0 << AnnexB({slice});
}

void RtpAssemblerTest::handsOverTheUnitsThatCame()
{
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(int, lost);
    QFETCH(QByteArray, picture);
    RtpAssembler a(kPt);
    Push(a, Rtp(0, 0, true, Stap({kSps, kPps, kIdr})), 0);
    for (int i = 0; i < payloads.size(); ++i)
        if (i != lost)
            Push(a, Rtp(uint16_t(1 + i), 3600, i == payloads.size() - 1, payloads[i]), 0);
    // The next picture tells where this one ends when its marker is lost.
    Push(a, Rtp(uint16_t(1 + payloads.size()), 7200, true, kP), 0);
    QList<LivePicture> out;
    TakeAll(a, a.ReorderWaitUs(), &out);
    QCOMPARE(out.size(), 3);
    QCOMPARE(Bytes(out[1]), picture);
    QVERIFY(out[1].damaged);
    QVERIFY(out[1].key);
    QVERIFY(!out[0].damaged);
    QVERIFY(!out[2].damaged);
}

void RtpAssemblerTest::givesUpAHoleByTheCallersLimit_data()
{
    QTest::addColumn<int64_t>("limitUs");
    QTest::addColumn<int64_t>("deadlineUs");
    // The hole opens at 1000, when the packet past it comes; the reorder wait is 40 ms.
    QTest::newRow("no limit") << int64_t(-1) << int64_t(41000);
    QTest::newRow("sooner than the wait") << int64_t(11000) << int64_t(11000);
    QTest::newRow("later than the wait") << int64_t(90000) << int64_t(41000);
    // A packet only a little out of order is still waited for.
    QTest::newRow("already past") << int64_t(0) << int64_t(1000 + RtpAssembler::kLeastWaitUs);
}

// The caller gives a hole up when its picture is due, so that it is shown on time with what came.
void RtpAssemblerTest::givesUpAHoleByTheCallersLimit()
{
    QFETCH(int64_t, limitUs);
    QFETCH(int64_t, deadlineUs);
    RtpAssembler a(kPt);
    uint16_t seq = 0;
    const QList<QByteArray> packets = PicturePackets(&seq, 0, true);
    for (int k = 0; k < packets.size(); ++k)
        if (k != 2)
            Push(a, packets[k], 1000);
    LivePicture out;
    QVERIFY(!a.Take(1000, &out));
    uint32_t timestamp = 1;
    QVERIFY(a.Waiting(&timestamp));
    QCOMPARE(timestamp, 0u);
    if (limitUs >= 0)
        a.LimitWait(limitUs);
    QCOMPARE(a.Deadline(), deadlineUs);
    QVERIFY(!a.Take(deadlineUs - 1, &out));
    QVERIFY(a.Take(deadlineUs, &out));
    QVERIFY(out.damaged);
    QVERIFY(!a.Waiting(&timestamp));
    QCOMPARE(a.Deadline(), int64_t(-1));
}

// The marker packet lost and the camera stops: what came of the picture goes once nothing has come for a wait, and
// what comes of it later is passed over.
void RtpAssemblerTest::aPictureWhoseEndIsLostGoesOnceTheStreamIsQuiet()
{
    RtpAssembler a(kPt);
    uint16_t seq = 0;
    const QList<QByteArray> packets = PicturePackets(&seq, 0, true);
    const int count = packets.size();
    for (int k = 0; k < count - 2; ++k)
        Push(a, packets[k], 1000);
    Push(a, packets[count - 1].left(12) + Fragments(kIdr + QByteArray(40, char(0x11)), 12)[1], 2000);
    LivePicture out;
    QVERIFY(!a.Take(2000 + a.ReorderWaitUs() - 1, &out));
    QVERIFY(a.Take(2000 + a.ReorderWaitUs(), &out));
    QVERIFY(out.damaged);
    QVERIFY(out.key);
    // The lost packet and the true end come after all.
    Push(a, packets[count - 2], 3000000);
    Push(a, packets[count - 1], 3000000);
    const QList<QByteArray> next = PicturePackets(&seq, 3600, false);
    for (const QByteArray& p : next)
        Push(a, p, 3000000);
    QCOMPARE(TakeAll(a, 3000000 + a.ReorderWaitUs()), QList<uint32_t>{3600});
}

void RtpAssemblerTest::hostilePacketsHandOutOnlyWellFormedUnits_data()
{
    QTest::addColumn<QList<QByteArray>>("packets");
    const QByteArray idr = kIdr + QByteArray(20, 'k');
    const QList<QByteArray> fu = Fragments(idr, 8);
    QByteArray csrc = Rtp(0, 0, true, kIdr);
    csrc[0] = char(0x8f);
    QByteArray extension = Rtp(0, 0, true, QByteArray::fromHex("0000ffff"));
    extension[0] = char(0x90);
    QByteArray padding = Rtp(0, 0, true, kIdr + QByteArray(1, char(100)));
    padding[0] = char(0xa0);
    QTest::newRow("shorter than a header") << QList<QByteArray>{Rtp(0, 0, true, kIdr).left(9)};
    QTest::newRow("contributing sources past the end") << QList<QByteArray>{csrc};
    QTest::newRow("extension past the end") << QList<QByteArray>{extension};
    QTest::newRow("padding past the end") << QList<QByteArray>{padding};
    QTest::newRow("version 1") << QList<QByteArray>{QByteArray(1, char(0x40)) + Rtp(0, 0, true, kIdr).mid(1)};
    QTest::newRow("another payload type") << QList<QByteArray>{Rtp(0, 0, true, kIdr, 97)};
    QTest::newRow("empty payload") << QList<QByteArray>{Rtp(0, 0, true, QByteArray())};
    QTest::newRow("forbidden bit") << QList<QByteArray>{Rtp(0, 0, true, QByteArray(1, char(0xe5)) + kIdr.mid(1))};
    QTest::newRow("STAP-A length past the end")
        << QList<QByteArray>{Rtp(0, 0, true, Stap({kSps}) + QByteArray::fromHex("00ff65"))};
    QTest::newRow("STAP-A empty unit") << QList<QByteArray>{Rtp(0, 0, true, Stap({kSps}) + QByteArray(2, 0))};
    QTest::newRow("FU-A without its start")
        << QList<QByteArray>{Rtp(0, 0, false, kSps), Rtp(1, 0, false, fu[1]), Rtp(2, 0, true, fu[2])};
    QTest::newRow("FU-A started twice") << QList<QByteArray>{Rtp(0, 0, false, fu[0]), Rtp(1, 0, true, fu[0])};
    QTest::newRow("FU-A not ended at the marker") << QList<QByteArray>{Rtp(0, 0, false, fu[0]), Rtp(1, 0, true, fu[1])};
    QTest::newRow("FU-A header only") << QList<QByteArray>{Rtp(0, 0, true, fu[0].left(2))};
    QTest::newRow("interleaved-mode unit") << QList<QByteArray>{Rtp(0, 0, true, QByteArray(1, char(0x7a)) + kIdr)};
    QTest::newRow("duplicate packets") << QList<QByteArray>{Rtp(0, 0, false, kSps), Rtp(0, 0, false, kSps)};
}

// A cut or hostile packet hands the decoder only well-formed units, flagged as damaged, and never stops the stream.
void RtpAssemblerTest::hostilePacketsHandOutOnlyWellFormedUnits()
{
    QFETCH(QList<QByteArray>, packets);
    RtpAssembler a(kPt);
    for (const QByteArray& p : packets)
        Push(a, p, 0);
    QList<LivePicture> out;
    TakeAll(a, 0, &out);
    uint16_t seq = 10;
    for (int i = 1; i <= 3; ++i)
        for (const QByteArray& p : PicturePackets(&seq, uint32_t(i * 3600), i == 1))
            Push(a, p, 1000);
    for (const LivePicture& p : out) {
        QVERIFY(WellFormed(p));
        QVERIFY(p.damaged);
    }
    QCOMPARE(TakeAll(a, 1000 + a.ReorderWaitUs(), &out), (QList<uint32_t>{3600, 7200, 10800}));
    for (const LivePicture& p : out)
        QVERIFY(WellFormed(p));
}

// Packets behind a hole are held only up to the bound; the hole is given up and play goes on.
void RtpAssemblerTest::holdsABoundedNumberOfPackets()
{
    RtpAssembler a(kPt);
    Push(a, Rtp(0, 0, false, kP), 0);
    // Packet 1 never comes; the rest of one endless picture does.
    const int count = int(RtpAssembler::kMaxPackets) + 1000;
    for (int i = 2; i < count; ++i) {
        Push(a, Rtp(uint16_t(i), 0, false, kP), 0);
        QVERIFY(a.Held() <= RtpAssembler::kMaxPackets);
        QVERIFY(!TakeAll(a, 0).size());
    }
    QCOMPARE(a.Counts().lost, 1u);
    uint16_t seq = uint16_t(count);
    for (const QByteArray& p : PicturePackets(&seq, 1u << 20, true))
        Push(a, p, 0);
    QCOMPARE(TakeAll(a, 0), QList<uint32_t>{1u << 20});
}

void RtpAssemblerTest::holdsABoundedAmountOfMemory_data()
{
    QTest::addColumn<int>("size");
    // 16 views of these used to hold 4 GiB.
    QTest::newRow("65 000-byte packets") << 65000;
    QTest::newRow("1 400-byte packets") << 1400;
}

// Packets behind a hole, with no picture's end among them, are held only up to the bound in bytes as well as in
// count; the hole is given up and play goes on.
void RtpAssemblerTest::holdsABoundedAmountOfMemory()
{
    QFETCH(int, size);
    RtpAssembler a(kPt);
    const QByteArray big = kP + QByteArray(size - kP.size(), char(0x22));
    Push(a, Rtp(0, 0, false, big), 0);
    size_t most = 0;
    for (int i = 2; i < int(RtpAssembler::kMaxPackets) + 1000; ++i) {
        Push(a, Rtp(uint16_t(i), 0, false, big), 0);
        most = std::max(most, a.HeldBytes());
        QVERIFY(!TakeAll(a, 0).size());
    }
    QVERIFY2(most <= RtpAssembler::kMaxHeldBytes, QByteArray::number(qulonglong(most)));
    QVERIFY(a.Counts().lost >= 1);
    uint16_t seq = uint16_t(RtpAssembler::kMaxPackets + 1000);
    for (const QByteArray& p : PicturePackets(&seq, 1u << 20, true))
        Push(a, p, 0);
    QCOMPARE(TakeAll(a, 0), QList<uint32_t>{1u << 20});
}

void RtpAssemblerTest::startsOverWhenNumbersGoBack_data()
{
    QTest::addColumn<int>("back");
    QTest::addColumn<bool>("restart");
    // Used to freeze the picture until the numbers caught up again, 4 to 9 s.
    QTest::newRow("an encoder that starts over 1000 numbers back") << 1000 << true;
    QTest::newRow("an encoder that starts over 2999 numbers back") << 2999 << true;
    QTest::newRow("an encoder that starts over 20 numbers back") << 20 << true;
    QTest::newRow("one late packet") << 20 << false;
}

// Numbers that go back and count on from there are a stream that started over: its pictures play on from its first
// key frame, within a second; a lone late packet changes nothing.
void RtpAssemblerTest::startsOverWhenNumbersGoBack()
{
    QFETCH(int, back);
    QFETCH(bool, restart);
    RtpAssembler a(kPt);
    uint16_t seq = 5000;
    int64_t now = 0;
    QList<uint32_t> shown;
    for (int i = 0; i < 10; ++i, now += 40000) {
        for (const QByteArray& p : PicturePackets(&seq, uint32_t(i * 3600), i % 5 == 0))
            Push(a, p, now);
        shown << TakeAll(a, now);
    }
    uint16_t again = uint16_t(seq - back);
    if (!restart) {
        Push(a, Rtp(again, 0, false, kP), now);
        again = seq;
    }
    const uint32_t base = 1u << 30;
    int64_t firstUs = -1;
    const int64_t restartUs = now;
    for (int i = 0; i < 25 && firstUs < 0; ++i, now += 40000) {
        for (const QByteArray& p : PicturePackets(&again, base + uint32_t(i * 3600), i % 5 == 0))
            Push(a, p, now);
        const QList<uint32_t> out = TakeAll(a, now);
        if (!out.isEmpty() && out.first() == base)
            firstUs = now;
        shown << out;
    }
    QCOMPARE(shown.size() > 10, true);
    QCOMPARE(shown[10], base);
    QVERIFY2(firstUs >= 0 && firstUs - restartUs < 1000000, QByteArray::number(qlonglong(firstUs - restartUs)));
    QCOMPARE(a.Counts().damaged, 0u);
}

void RtpAssemblerTest::readsH265Payloads_data()
{
    QTest::addColumn<bool>("donl");
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("damaged");
    const QByteArray idr = kIdr265 + QByteArray(30, char(0x33));
    const QByteArray key = AnnexB({kVps, kSps265, kPps265, idr});
    for (bool donl : {false, true}) {
        const char* d = donl ? ", with decoding order numbers" : "";
        QTest::newRow(qPrintable(QString("single units%1").arg(d)))
            << donl
            << QList<QByteArray>{Single265(kVps, donl), Single265(kSps265, donl), Single265(kPps265, donl),
                                 Single265(idr, donl)}
            << key << false;
        QTest::newRow(qPrintable(QString("aggregation and fragmentation units%1").arg(d)))
            << donl << (QList<QByteArray>{Aggregation({kVps, kSps265, kPps265}, donl)} + Fragments265(idr, 8, donl))
            << key << false;
        QList<QByteArray> lost = Fragments265(idr, 8, donl);
        lost[2].clear();
        // The head of the unit cut short goes to the decoder, to conceal the rest.
        QTest::newRow(qPrintable(QString("a lost middle fragment%1").arg(d)))
            << donl << (QList<QByteArray>{Aggregation({kVps, kSps265, kPps265}, donl)} + lost)
            << AnnexB({kVps, kSps265, kPps265, idr.left(2 + 16)}) << true;
    }
    const QList<QByteArray> fu = Fragments265(idr, 8, false);
    const QList<QByteArray> sets{kVps, kSps265, kPps265};
    QTest::newRow("aggregation unit past the end")
        << false << (QList<QByteArray>{Aggregation(sets, false) + QByteArray::fromHex("00ff26")} + fu) << key << true;
    QTest::newRow("aggregation unit of one byte")
        << false << (QList<QByteArray>{Aggregation(sets, false) + QByteArray::fromHex("000126")} + fu) << key << true;
    QByteArray nested = fu[1];
    nested[2] = char(48);
    QTest::newRow("fragment of an aggregation packet")
        << false << (QList<QByteArray>{Aggregation(sets, false), fu[0], nested} + fu.mid(2))
        << AnnexB({kVps, kSps265, kPps265, idr.left(2 + 8)}) << true;
    QTest::newRow("PACI packet") << false
                                 << (QList<QByteArray>{Aggregation(sets, false), QByteArray::fromHex("6401aabb")} + fu)
                                 << key << true;
    QTest::newRow("forbidden bit") << false
                                   << (QList<QByteArray>{Aggregation(sets, false), QByteArray::fromHex("a601aabb")} +
                                       fu)
                                   << key << true;
    QTest::newRow("a fragment header alone")
        << false << (QList<QByteArray>{Aggregation(sets, false), fu[0].left(3)} + fu) << key << true;
}

// H.265's payloads are put back into the picture's units as H.264's are: whole, or after a loss what came.
void RtpAssemblerTest::readsH265Payloads()
{
    QFETCH(bool, donl);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(QByteArray, picture);
    QFETCH(bool, damaged);
    RtpAssembler a(kPt, RtpAssembler::kH265, donl);
    // An empty payload stands for a packet lost on the way.
    for (int i = 0; i < payloads.size(); ++i)
        if (!payloads[i].isEmpty())
            Push(a, Rtp(uint16_t(i), 0, i == payloads.size() - 1, payloads[i]), 0);
    QList<LivePicture> out;
    TakeAll(a, a.ReorderWaitUs() + 1, &out);
    QCOMPARE(out.size(), 1);
    QCOMPARE(Bytes(out[0]).toHex(), picture.toHex());
    QVERIFY(out[0].key);
    QCOMPARE(out[0].damaged, damaged);
}

QTEST_APPLESS_MAIN(RtpAssemblerTest)
#include "tst_RtpAssembler.moc"
