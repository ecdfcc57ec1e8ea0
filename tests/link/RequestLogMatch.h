#pragma once
// Comparing what the unit received with what a test expects, when the link may
// have retried a request: a request that timed out on a busy machine is written
// again, and the unit then receives it twice in a row. Only those repeats are
// allowed, and only as many as the link itself recorded
// (SuperSerial::retriedRequests()); everything else must match exactly, so a
// missing, reordered or different request fails, and so does a packet queued
// twice by anything but a retry. The fixtures clear the link's record whenever
// the unit's log is cleared (SimUnit::logCleared), so a retry from before the
// clear never excuses a repeat in the log.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>

namespace RequestLogMatch {

namespace detail {
// The next unused entry of the retry record equal to request, at or after from;
// -1 when there is none. Entries passed over are retries whose failed attempt
// reached the unit before its log was cleared, and are never used later.
inline qsizetype nextRetry(const QList<QByteArray> &retried, qsizetype from, const QByteArray &request)
{
    for (qsizetype k = from; k < retried.size(); ++k) {
        if (retried.at(k) == request)
            return k;
    }
    return -1;
}

inline QString shown(const QByteArray &request)
{
    QString out;
    for (const char c : request) {
        const uchar u = uchar(c);
        out += (u >= 0x20 && u < 0x7F) ? QString(QChar(u)) : QStringLiteral("\\x%1").arg(u, 2, 16, QChar('0'));
    }
    return u'"' + out + u'"';
}

inline QString shown(const QList<QByteArray> &requests)
{
    QStringList parts;
    for (const QByteArray &r : requests)
        parts << shown(r);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}
} // namespace detail

// Empty when log is expected plus repeats the link recorded as its retries, each
// right behind the same request; otherwise says where they part. An expected
// list may itself hold the repeats a test provokes on purpose.
inline QString mismatch(const QList<QByteArray> &log, const QList<QByteArray> &expected,
                        const QList<QByteArray> &retried)
{
    qsizetype j = 0;     // next expected request
    qsizetype next = 0;  // next usable entry of the retry record
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (j < expected.size() && log.at(i) == expected.at(j)) {
            ++j;
            continue;
        }
        const qsizetype k = i > 0 && log.at(i) == log.at(i - 1) ? detail::nextRetry(retried, next, log.at(i)) : -1;
        if (k >= 0) {
            next = k + 1;
            continue;
        }
        const QString wanted = j < expected.size() ? detail::shown(expected.at(j)) : QStringLiteral("nothing more");
        return QStringLiteral("request %1 is %2, expected %3 (retries on record: %4)\n   Actual: %5\n Expected: %6")
            .arg(i)
            .arg(detail::shown(log.at(i)), wanted, detail::shown(retried), detail::shown(log), detail::shown(expected));
    }
    if (j < expected.size()) {
        return QStringLiteral("the log ends before %1 (retries on record: %2)\n   Actual: %3\n Expected: %4")
            .arg(detail::shown(expected.at(j)), detail::shown(retried), detail::shown(log), detail::shown(expected));
    }
    return QString();
}

// The log with each repeat the link recorded as a retry taken out, for tests
// that look at parts of it (its first requests, the latest batch, counts).
inline QList<QByteArray> withoutRetries(const QList<QByteArray> &log, const QList<QByteArray> &retried)
{
    QList<QByteArray> out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        const qsizetype k = i > 0 && log.at(i) == log.at(i - 1) ? detail::nextRetry(retried, next, log.at(i)) : -1;
        if (k >= 0) {
            next = k + 1;
            continue;
        }
        out.append(log.at(i));
    }
    return out;
}

} // namespace RequestLogMatch

// Fails the test unless the unit's log is the expected one, allowing only the
// link's recorded retries.
#define COMPARE_REQUESTS(log, expected, retried)                                               \
    do {                                                                                       \
        const QString why_ = RequestLogMatch::mismatch((log), (expected), (retried));         \
        if (!why_.isEmpty())                                                                   \
            QFAIL(qPrintable(QStringLiteral("Request logs differ: ") + why_));                 \
    } while (false)
