/*
 * Turns one whole request into the unit's reply and carries out the request on a UnitState that
 * the caller owns. handle() first takes the requests that work in both modes, then passes the rest
 * to the programming or the normal branch, as the state's mode says. An empty optional means
 * silence, which is how bad requests are met, since there is no error reply. A firmware upload
 * spans several requests: 'e' opens it, 'A' sets the address, 'B' puts bytes there, and "E" closes
 * it and decides whether the image is kept.
 */
#include "sim/UnitLogic.h"

namespace kv7sim {

namespace {
// Acknowledges normal-mode writes and the step into programming mode; the loader's own requests
// and "E" are answered with a carriage return instead.
const QByteArray Ack("O");
const QByteArray CarriageReturn("\r");
constexpr char Esc = 0x1B;

// High byte first. The quint8 casts stop bytes from 0x80 up turning negative: 0x01 0xF4 gives 500.
int word(const QByteArray &b, int at) { return (quint8(b.at(at)) << 8) | quint8(b.at(at + 1)); }

void appendWord(QByteArray &b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

// An odometer reading as the unit reports it: whole ten-thousands of tenths as
// one two-byte number, then the remaining tenths as another.
QByteArray odometerReading(quint32 tenths)
{
    QByteArray b;
    // For example, 1234567 tenths are sent as the words 123 and 4567.
    appendWord(b, int((tenths / 10000) & 0xFFFF));
    appendWord(b, int(tenths % 10000));
    return b;
}

std::optional<ObjectKind> kindOfWrite(char letter)
{
    switch (letter) {
    case 'g': return ObjectKind::Gauge;
    case 't': return ObjectKind::Text;
    case 'b': return ObjectKind::Bar;
    case 'l': return ObjectKind::Light;
    case 'x': return ObjectKind::Graph;
    default: return std::nullopt;
    }
}

// The reply is the letter, one count byte, then the records end to end. The store pads them all to
// the given size, so a reader can find each one by its position.
QByteArray counted(char letter, const KindStore &store, int size)
{
    const QList<QByteArray> records = store.counted(size);
    QByteArray reply(1, letter);
    reply.append(char(records.size()));
    for (const QByteArray &r : records)
        reply.append(r);
    return reply;
}
} // namespace

// In normal mode the third byte is the raw revision, not a digit, so it may be any value from 0 to
// 255.
QByteArray UnitLogic::identify() const
{
    if (m_state.programmingMode)
        return QByteArray("22");
    QByteArray reply("TD");
    reply.append(char(m_state.revision & 0xFF));
    return reply;
}

// The order matters: identify, the double Esc and "E" are matched before the mode is looked at, so
// the two branches never see them. The empty test comes first because both branches read the first
// byte unchecked.
std::optional<QByteArray> UnitLogic::handle(const QByteArray &request)
{
    if (request.isEmpty())
        return std::nullopt;
    if (request == "V" || request == "VV")
        return identify();
    if (request.size() == 2 && request.at(0) == Esc && request.at(1) == Esc) {
        m_state.programmingMode = true;
        return Ack;
    }
    if (request == "E") {
        // Leaving programming mode is harmless in normal mode too.
        leaveProgrammingMode();
        return CarriageReturn;
    }
    return m_state.programmingMode ? handleProgramming(request) : handleNormal(request);
}

// Settles an open upload first, then the mode. The image replaces the firmware only if no block
// was refused, no gap was left and it equals expectedFirmware, where an empty expectedFirmware
// accepts any image. uploadRefused stays set here, because the next 'e' reads it.
void UnitLogic::leaveProgrammingMode()
{
    if (m_state.uploadOpen) {
        m_state.uploadOpen = false;
        const bool wrongImage = !m_state.expectedFirmware.isEmpty()
            && m_state.uploadBuffer != m_state.expectedFirmware;
        if (m_state.uploadGap || m_state.uploadRefused || wrongImage) {
            // A half-written program: nothing to keep, and no new revision.
            ++m_state.incompleteUploadEnds;
        } else {
            // The revision is only ever raised here: with revisionAfterUpload 5, a unit at 3
            // becomes 5 and one at 7 stays at 7.
            m_state.firmware = m_state.uploadBuffer;
            ++m_state.firmwareUploads;
            if (m_state.revision < m_state.revisionAfterUpload)
                m_state.revision = m_state.revisionAfterUpload;
        }
        m_state.uploadBuffer.clear();
    }
    if (m_state.programmingMode) {
        // A restart reloads the layout last stored with "sg".
        m_state.programmingMode = false;
        // If no layout was ever stored, the current one stays as it is.
        if (m_state.savedLayout)
            m_state.layout = *m_state.savedLayout;
        m_state.inBracket = false;
    }
}

std::optional<QByteArray> UnitLogic::handleProgramming(const QByteArray &request)
{
    // The stop-acknowledging fault: silent for blocks from stopAckFromBlock on.
    auto refused = [this](int address) {
        // A negative stopAckFromBlock turns the fault off. With 2, byte address 511 (block 1) is
        // still answered, while 512 (block 2) is refused and marks the whole upload as refused.
        if (m_state.stopAckFromBlock < 0 || address / 256 < m_state.stopAckFromBlock)
            return false;
        m_state.uploadRefused = true;
        return true;
    };
    switch (request.at(0)) {
    case 'e':
        // Must be tested before uploadRefused is cleared below, or the fault would never end and a
        // retried upload would fail in the same way.
        if (m_state.uploadRefused)
            m_state.stopAckFromBlock = -1; // the fault lasts one upload
        m_state.uploadOpen = true;
        m_state.uploadGap = false;
        m_state.uploadRefused = false;
        m_state.uploadBuffer.clear();
        m_state.uploadAddress = 0;
        return CarriageReturn;
    case 'A':
        // The address arrives in two-byte units, so 0x0100 means byte 512. The length is tested
        // first, so a malformed request neither reads past its end nor counts as refused.
        if (request.size() != 3 || refused(word(request, 1) * 2))
            return std::nullopt;
        m_state.uploadAddress = word(request, 1) * 2;
        return CarriageReturn;
    case 'B': {
        if (request.size() < 4 || !m_state.uploadOpen || refused(m_state.uploadAddress))
            return std::nullopt;
        // The image bytes begin at offset 4; the three bytes after the letter are not looked at.
        // The address does not move on after a block, so a second 'B' without a new 'A' overwrites
        // the first.
        const QByteArray data = request.mid(4);
        const qsizetype end = qsizetype(m_state.uploadAddress) + data.size();
        if (end > UnitState::MaxFirmwareSize)
            return std::nullopt; // beyond the unit's program memory
        // An address equal to the buffer's size simply continues the image, and a lower one
        // rewrites part of it. Only a jump beyond the end, such as to 512 with 256 bytes held, is
        // a gap; it is filled with 0xFF and spoils the upload.
        if (m_state.uploadAddress > m_state.uploadBuffer.size())
            m_state.uploadGap = true;
        if (m_state.uploadBuffer.size() < end)
            m_state.uploadBuffer.resize(end, char(0xFF));
        m_state.uploadBuffer.replace(m_state.uploadAddress, data.size(), data);
        return CarriageReturn;
    }
    default:
        return std::nullopt; // the loader takes nothing else
    }
}

std::optional<QByteArray> UnitLogic::handleNormal(const QByteArray &request)
{
    const char first = request.at(0);
    const char second = request.size() > 1 ? request.at(1) : '\0';
    if (first == 'r' && request.size() == 2)
        return readReply(second);
    if (first == 'a' && request.size() == 5) {
        const int code = quint8(request.at(1));
        const int row = quint8(request.at(2));
        if (code < 1 || code > 8 || row > 14)
            return std::nullopt;
        // Codes 1 to 4 set the first byte of a three-byte row in tables 0 to 3, and codes 5 to 8
        // the other two bytes of the same rows. Code 6 with row 2 gives table 1 and offset 45 + 6
        // = 51, so bytes 52 and 53 change.
        const int table = (code - 1) % 4;
        const int at = 45 * table + 3 * row;
        if (code <= 4)
            m_state.sensorTables[at] = request.at(3);
        else
            m_state.sensorTables.replace(at + 1, 2, request.mid(3, 2));
        return Ack;
    }
    if (first == 's' && request.size() == 2) {
        switch (second) {
        case 'l': m_state.inBracket = true; break;
        case 'r': m_state.inBracket = false; break;
        case 'g': ++m_state.layoutSaves; m_state.savedLayout = m_state.layout; break;
        case 's': ++m_state.settingsSaves; break;
        default: return std::nullopt;
        }
        return Ack;
    }
    if (request.size() == 2 && first == second && QByteArray("<>+-=").contains(first)) {
        m_state.menuKeys.append(request);
        return Ack;
    }
    if (first != 'w')
        return std::nullopt;

    if (const auto kind = kindOfWrite(second)) {
        if (request.back() != 'O')
            return std::nullopt;
        // Drops the two leading letters and the closing "O": a 27-byte gauge write leaves its
        // 24-byte record.
        storeObject(*kind, request.mid(2, request.size() - 3));
        return Ack;
    }
    switch (second) {
    case 's': {
        if (request.back() != 'O')
            return std::nullopt;
        // Only the counts change. Records past a lowered count stay stored and show up again if
        // the count is raised later.
        m_state.layout.gauges.count = quint8(request.at(2));
        m_state.layout.texts.count = quint8(request.at(3));
        m_state.layout.bars.count = quint8(request.at(4));
        m_state.layout.lights.count = quint8(request.at(5));
        m_state.layout.graphs.count = quint8(request.at(6));
        return Ack;
    }
    case 'i':
        if (request.back() != 'O')
            return std::nullopt;
        m_state.settings = request.mid(2, UnitState::SettingsSize);
        return Ack;
    case 'o': {
        const quint32 h = quint8(request.at(2));
        const quint32 d = quint8(request.at(3));
        // Bytes 1 and 2 with the word 3456 make 100000 + 20000 + 3456 = 123456 tenths.
        m_state.baseOdometerTenths = h * 100000 + d * 10000 + quint32(word(request, 4));
        return Ack;
    }
    case 'z': {
        const int input = quint8(request.at(2));
        if (input < 1 || input > 5)
            return std::nullopt;
        m_state.analogTables.replace(UnitState::AnalogTableSize * (input - 1),
                                     UnitState::AnalogTableSize, request.mid(3));
        return Ack;
    }
    case 'f':
        m_state.backLight = quint8(request.at(2));
        return Ack;
    default:
        return std::nullopt;
    }
}

void UnitLogic::storeObject(ObjectKind kind, const QByteArray &record)
{
    const int number = quint8(record.at(0));
    if (number == 0)
        return; // object numbers start at 1; the unit has no slot 0
    // The count is left alone, so a record numbered above it is kept but not reported. Storing
    // number 5 in an empty store makes five entries, the first four empty, to keep each record at
    // index number - 1.
    KindStore &store = m_state.layout.of(kind);
    if (store.records.size() < number)
        store.records.resize(number);
    store.records[number - 1] = record;
}

std::optional<QByteArray> UnitLogic::readReply(char letter) const
{
    const Layout &l = m_state.layout;
    switch (letter) {
    case 'g': return counted('g', l.gauges, recordSize(ObjectKind::Gauge));
    case 'b': return counted('b', l.bars, recordSize(ObjectKind::Bar));
    case 'x': return counted('x', l.graphs, recordSize(ObjectKind::Graph));
    case 't': return counted('t', l.texts, recordSize(ObjectKind::Text));
    case 'l': return counted('l', l.lights, recordSize(ObjectKind::Light));
    case 'a': return QByteArray(1, 'a') + m_state.sensorTables;
    case 'i': return QByteArray(1, 'i') + m_state.settings;
    case 'z': return QByteArray(1, 'z') + m_state.analogTables;
    // Unlike the other reads, this reply is the bare value, without the letter in front.
    case 'f': return QByteArray(1, char(m_state.backLight & 0xFF));
    case 'o':
        return QByteArray(1, 'o') + odometerReading(m_state.baseOdometerTenths)
            + odometerReading(m_state.accumulatedOdometerTenths);
    // Reads the program never makes; the unit answers them with zeros.
    case 'e': return QByteArray(1, 'e') + QByteArray(56, '\0');
    case 'd':
    case 'm': return QByteArray(1, letter) + QByteArray(1, '\0');
    case 'c':
    case 'p':
    case 'h': return QByteArray(1, letter) + QByteArray(2, '\0');
    case 'w': return QByteArray(1, 'w') + QByteArray(5, '\0');
    case 'u': return QByteArray(1, 'u') + QByteArray(90, '\0');
    default: return std::nullopt;
    }
}

} // namespace kv7sim
