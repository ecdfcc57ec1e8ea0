// kv7-sim: serves the KV7 unit's side of the protocol on a pseudo-terminal until
// killed. The first line of stdout is the path of the terminal's link.

#include "sim/SimUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <climits>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The two ends of a socket pair that carries signals into the event loop: onSignal writes to [0],
// and a notifier in main reads from [1]. Both stay -1 until socketpair succeeds, and the handlers
// are installed only after that, so onSignal never sees -1.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where logging, allocating or touching Qt objects isn't allowed. It
// therefore passes on one byte with write(), which is permitted there, and the work is done later
// in the notifier's lambda: 'u' for SIGUSR1 toggles the plug, 'q' for SIGINT or SIGTERM ends the
// program.
void onSignal(int sig)
{
    const char c = sig == SIGUSR1 ? 'u' : 'q';
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[0], &c, 1);
}

QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' '));
}

// Printable letters as they are, the rest as hex, so the log reads like the protocol.
QString shown(const QByteArray &b)
{
    QString s;
    // Space (0x20) falls outside the range and is shown as \x20, so blanks in a request stay
    // visible. The bytes 73 67 01 come out as sg\x01. The quint8 cast keeps bytes from 0x80 up
    // from turning into negative numbers.
    for (char c : b)
        s += (c >= 0x21 && c <= 0x7E) ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
    return s;
}

// Returns the exit status 1, so that main can report and leave in one statement: return fail(...).
int fail(const QString &message)
{
    QTextStream(stderr) << "kv7-sim: " << message << '\n';
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kv7-sim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simulated Quandrell KV7 unit on a pseudo-terminal. Prints the path of its link\n"
        "(DIR/ttyUSB-sim0) on the first line of stdout, logs every request to stderr and\n"
        "serves until killed (SIGINT or SIGTERM end it cleanly and remove the link).\n"
        "SIGUSR1 unplugs the unit, or plugs it back in (printing the path again)."));
    p.addHelpOption();
    const QCommandLineOption dir("dir", "Folder for the link ttyUSB-sim0 (default: a new temporary folder).", "DIR");
    const QCommandLineOption state("state", "Load the unit's state from FILE (JSON) at start.", "FILE");
    const QCommandLineOption saveState("save-state", "Write the unit's state to FILE when ending.", "FILE");
    const QCommandLineOption revision("revision", "Firmware revision byte of the identification (default 12; below 12 asks for an upgrade).", "N");
    const QCommandLineOption programming("programming", "Start in programming mode (identification answers \"22\").");
    const QCommandLineOption revisionAfterUpload("revision-after-upload", "Revision the unit reports after a complete firmware upload (default 12).", "N");
    const QCommandLineOption stopAcking("stop-acking-from-block", "Fault: during the first firmware upload, answer no \"A\" or \"B\" of block N (from 0) or later; the next upload is answered in full.", "N");
    const QCommandLineOption firmwareImage("firmware-image", "The image a complete firmware upload delivers: an \"E\" after any other bytes (a cut-off upload) is logged as incomplete, and the unit neither keeps them nor raises its revision.", "FILE");
    const QCommandLineOption lineSpeed("line-speed", "Pace replies at 921600 baud, 8N1 (10 bits a byte).");
    const QCommandLineOption silent("silent", "Fault: answer nothing (requests are still logged).");
    const QCommandLineOption delay("delay", "Fault: send every reply MS milliseconds late.", "MS");
    const QCommandLineOption wrongLetter("wrong-letter", "Fault: replace the first byte of every reply by \"?\".");
    const QCommandLineOption shortReply("short-reply", "Fault: leave off the last byte of every reply.");
    const QCommandLineOption splitReply("split-reply", "Fault: send every reply in two writes 20 ms apart.");
    const QCommandLineOption junk("junk", "Fault: append these bytes (hex, e.g. 5a5a) to every reply.", "HEX");
    const QCommandLineOption unplugAfter("unplug-after", "Fault: unplug (close the terminal, remove the link) after MS milliseconds, then end.", "MS");
    const QCommandLineOption replugAfter("replug-after", "With --unplug-after: plug the unit back in MS milliseconds after unplugging (the path is printed again) instead of ending.", "MS");
    const QCommandLineOption lateReply("late-reply", "Fault: the reply to the Nth request (from 1) beginning REQ leaves MS milliseconds late (\"never\": it is lost); replies to requests received meanwhile follow it in order, each in a write of its own.", "REQ:N:MS");
    const QCommandLineOption lateReplyLag("late-reply-lag", "With --late-reply: each reply held behind the late one leaves MS milliseconds after the one before (default 20).", "MS");
    const QCommandLineOption lateReplyFromRetry("late-reply-from-retry", "With --late-reply: MS counts from the next request beginning REQ (the program's retry), not from the one answered late.");
    const QCommandLineOption lateReplySplit("late-reply-split", "With --late-reply: the late reply's first half leaves at once, the rest MS milliseconds late.");
    const QCommandLineOption timestamps("timestamps", "Begin each logged request and reply with the milliseconds since the start (a reply is logged when it is written).");
    const QCommandLineOption quiet("quiet", "Do not log requests and replies.");
    p.addOptions({dir, state, saveState, revision, programming, revisionAfterUpload, stopAcking, firmwareImage, lineSpeed, silent, delay, wrongLetter,
                  shortReply, splitReply, junk, lateReply, lateReplyLag, lateReplyFromRetry, lateReplySplit, unplugAfter, replugAfter, timestamps, quiet});
    // Handles --help and malformed command lines by ending the process itself, so the code below
    // sees only options that parsed.
    p.process(app);

    kv7sim::SimUnit unit;
    // Loaded before the other options are applied, so --revision, --programming and the rest
    // override what the file holds.
    if (p.isSet(state) && !unit.loadState(p.value(state)))
        return fail(QStringLiteral("cannot load %1: %2").arg(p.value(state), unit.errorString()));
    // Reads an option as a decimal number within lo..hi, both included. *out is written only on
    // success, so a refused value leaves the default in place. With --revision, 255 passes, while
    // 256, -1 and "abc" return false.
    auto number = [&](const QCommandLineOption &o, int lo, int hi, int *out) {
        bool ok = false;
        const int v = p.value(o).toInt(&ok);
        if (!ok || v < lo || v > hi)
            return false;
        *out = v;
        return true;
    };
    if (p.isSet(revision)) {
        int r = 0;
        if (!number(revision, 0, 255, &r))
            return fail(QStringLiteral("--revision takes 0 to 255"));
        unit.setRevision(r);
    }
    // Only ever switches the mode on; without the option the unit keeps the mode it already has.
    if (p.isSet(programming))
        unit.setProgrammingMode(true);
    if (p.isSet(revisionAfterUpload)
        && !number(revisionAfterUpload, 0, 255, &unit.state().revisionAfterUpload))
        return fail(QStringLiteral("--revision-after-upload takes 0 to 255"));
    // The lower bound 0 keeps -1, which means off, from being given on the command line; to switch
    // the fault off, leave the option out.
    if (p.isSet(stopAcking) && !number(stopAcking, 0, 511, &unit.state().stopAckFromBlock))
        return fail(QStringLiteral("--stop-acking-from-block takes 0 to 511"));
    if (p.isSet(firmwareImage)) {
        QFile image(p.value(firmwareImage));
        if (!image.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("--firmware-image: cannot read %1").arg(p.value(firmwareImage)));
        unit.state().expectedFirmware = image.readAll();
        // An empty file is refused because an empty expectedFirmware means that no image is known,
        // which would silently turn the comparison off. The upper limit is the unit's
        // MaxFirmwareSize.
        if (unit.state().expectedFirmware.isEmpty() || unit.state().expectedFirmware.size() > kv7sim::UnitState::MaxFirmwareSize)
            return fail(QStringLiteral("--firmware-image takes an image of 1 to 131072 bytes"));
    }
    unit.setLineSpeedEmulation(p.isSet(lineSpeed));

    // The faults are gathered here and handed over in one go before start(), so they already apply
    // to the first request.
    kv7sim::Faults f;
    f.silent = p.isSet(silent);
    f.wrongLetter = p.isSet(wrongLetter);
    f.shortReply = p.isSet(shortReply);
    f.splitReply = p.isSet(splitReply);
    if (p.isSet(delay) && !number(delay, 0, 600000, &f.delayMs))
        return fail(QStringLiteral("--delay takes milliseconds"));
    if (p.isSet(junk)) {
        const QString h = p.value(junk);
        f.trailingJunk = QByteArray::fromHex(h.toLatin1());
        // fromHex skips characters that aren't hex digits, so input without any digits gives an
        // empty result and is refused. An odd length is refused because fromHex would shift the
        // digits: "5a5" would become 05 a5.
        if (f.trailingJunk.isEmpty() || h.size() % 2)
            return fail(QStringLiteral("--junk takes hex bytes, e.g. 5a5a"));
    }
    if (p.isSet(lateReply)) {
        // value(i) gives an empty string for a missing part, so the fields can be filled first and
        // checked together below. "ri:1:1000" gives request ri, N 1 and 1000 ms. "rf:2:never" sets
        // lateLost with 0 ms; msOk then stays false, which is why the check looks at it only when
        // the reply isn't lost.
        const QStringList parts = p.value(lateReply).split(u':');
        bool nOk = false, msOk = false;
        f.lateRequest = parts.value(0).toLatin1();
        f.lateNth = parts.value(1).toInt(&nOk);
        f.lateLost = parts.value(2) == QLatin1String("never");
        f.lateMs = f.lateLost ? 0 : parts.value(2).toInt(&msOk);
        if (parts.size() != 3 || f.lateRequest.isEmpty() || !nOk || f.lateNth < 1 || (!f.lateLost && (!msOk || f.lateMs < 0)))
            return fail(QStringLiteral("--late-reply takes REQ:N:MS, e.g. ri:1:1000 or rf:2:never"));
        // The three companion options are read only inside this branch, so without --late-reply
        // they have no effect.
        f.lateSplit = p.isSet(lateReplySplit);
        f.lateFromRepeat = p.isSet(lateReplyFromRetry);
        if (p.isSet(lateReplyLag) && !number(lateReplyLag, 0, 600000, &f.lateFollowMs))
            return fail(QStringLiteral("--late-reply-lag takes milliseconds"));
    }
    unit.setFaults(f);

    if (!unit.start(p.value(dir)))
        return fail(unit.errorString());

    QElapsedTimer sinceStart;
    sinceStart.start();
    // Milliseconds since the start, to time the program's requests from the unit's side.
    auto stamp = [&]() -> QString {
        if (!p.isSet(timestamps))
            return QString();
        // Milliseconds with three decimals and a separating space: 1234567 ns is written as "1.235
        // ".
        return QStringLiteral("%1 ").arg(sinceStart.nsecsElapsed() / 1e6, 0, 'f', 3);
    };
    // With --quiet none of these connections is made, so the "!!" notices are dropped along with
    // the requests and replies.
    if (!p.isSet(quiet)) {
        QObject::connect(&unit, &kv7sim::SimUnit::requestReceived, [&](const QByteArray &r) {
            QTextStream(stderr) << stamp() << "<- " << shown(r.left(16)) << (r.size() > 16 ? "..." : "")
                                << "  [" << r.size() << " bytes]\n";
        });
        // Logged as it leaves: a delayed reply at its write, a split one in its two pieces.
        QObject::connect(&unit, &kv7sim::SimUnit::replyWritten, [&](const QByteArray &r) {
            QTextStream(stderr) << stamp() << "-> " << hex(r.left(24)) << (r.size() > 24 ? " ..." : "")
                                << "  [" << r.size() << " bytes]\n";
        });
        // An "E" that ends a half-written upload would leave a real unit unusable.
        QObject::connect(&unit, &kv7sim::SimUnit::replySent, [&unit, seen = unit.state().incompleteUploadEnds](const QByteArray &) mutable {
            // seen starts at the count the unit had when the connection was made, so earlier
            // incomplete uploads aren't reported. The lambda is mutable so that seen lasts from
            // one reply to the next and each increase is reported once.
            if (unit.state().incompleteUploadEnds != seen) {
                seen = unit.state().incompleteUploadEnds;
                QTextStream(stderr) << "!! \"E\" ended an incomplete firmware upload\n";
            }
        });
        QObject::connect(&unit, &kv7sim::SimUnit::bytesDiscarded, [](const QByteArray &b) {
            QTextStream(stderr) << "!! discarded " << hex(b) << '\n';
        });
    }

    // Shared by the signal path and the unplug timer. The unit is stopped before its state is
    // saved. A failed save is only logged: quit() still ends the program with status 0.
    auto finish = [&] {
        unit.stop();
        if (p.isSet(saveState) && !unit.saveState(p.value(saveState)))
            QTextStream(stderr) << "kv7-sim: cannot save " << p.value(saveState) << '\n';
        QCoreApplication::quit();
    };

    // Remembered while the link exists, so that plugging back in uses the same folder even when
    // start() picked a temporary one because --dir was left out.
    const QString linkDir = QFileInfo(unit.linkPath()).absolutePath();
    // A failed start is logged but doesn't end the program, which goes on waiting for signals.
    auto plugBackIn = [&] {
        if (unit.start(linkDir))
            QTextStream(stdout) << unit.linkPath() << Qt::endl;
        else
            QTextStream(stderr) << "kv7-sim: " << unit.errorString() << '\n';
        std::fflush(stdout);
    };

    // The pair and its notifier must exist before the handlers are installed, since a signal may
    // arrive right after. If socketpair fails, the default signal actions remain, and a signal
    // then ends the process without running finish().
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *n = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
        QObject::connect(n, &QSocketNotifier::activated, [&] {
            // One byte is taken per activation; the notifier fires again while more are waiting,
            // so each queued signal is acted on in turn. If the read fails, c keeps 'q' and the
            // program ends.
            char c = 'q';
            [[maybe_unused]] ssize_t r = ::read(g_signalPipe[1], &c, 1);
            if (c != 'u')
                finish();
            else if (unit.isPlugged())
                unit.unplug();
            else
                plugBackIn();
        });
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGUSR1, onSignal);
    }
    // -1 stands for "not given", as 0 is a valid time: it unplugs as soon as the event loop runs.
    int unplugMs = -1, replugMs = -1;
    if (p.isSet(unplugAfter) && !number(unplugAfter, 0, INT_MAX, &unplugMs))
        return fail(QStringLiteral("--unplug-after takes milliseconds"));
    if (p.isSet(replugAfter) && !number(replugAfter, 0, INT_MAX, &replugMs))
        return fail(QStringLiteral("--replug-after takes milliseconds"));
    if (unplugMs >= 0) {
        // Without --replug-after the unplugging ends the program through finish(), so the state is
        // still saved.
        QTimer::singleShot(unplugMs, &app, [&, replugMs] {
            if (replugMs < 0) {
                finish();
                return;
            }
            unit.unplug();
            // Counted from the unplugging, not from the start: --unplug-after 500 with
            // --replug-after 2000 brings the unit back about 2.5 seconds after the first timer was
            // set.
            QTimer::singleShot(replugMs, &app, plugBackIn);
        });
    }

    // Printed last, once the link exists and the signal handlers are in place, so a script waiting
    // for this line can open the terminal or send a signal straight away.
    QTextStream(stdout) << unit.linkPath() << Qt::endl;
    std::fflush(stdout);
    return app.exec();
}
