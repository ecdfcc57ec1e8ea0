#pragma once
// A long table of cases can run in several processes side by side. CTest starts
// each process with KV7_TEST_SHARD=k/n (kv7_add_test's SHARDS); the test's init()
// asks before every case, and each process runs every n-th case from the k-th.
// Without the variable, or with one that does not parse, a process runs them all.
#include <QByteArray>
#include <QList>

namespace TestShard {

struct Share
{
    int index = 0; // 0-based
    int count = 1;
};

inline Share FromText(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split('/');
    if (parts.size() != 2)
        return {};
    bool okIndex = false;
    bool okCount = false;
    const int k = parts[0].toInt(&okIndex);
    const int n = parts[1].toInt(&okCount);
    if (!okIndex || !okCount || n < 1 || k < 1 || k > n)
        return {};
    return {k - 1, n};
}

inline bool RunsHere(Share share, int caseNumber)
{
    return caseNumber % share.count == share.index;
}

// Called once per case, from init(): true when another process runs this case.
inline bool CaseRunsElsewhere()
{
    static const Share share = FromText(qgetenv("KV7_TEST_SHARD"));
    static int caseNumber = 0;
    return !RunsHere(share, caseNumber++);
}

} // namespace TestShard
