#include "link/Packet.h"

#include <cstring>

namespace Protocol {
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

bool StartsWith(const QByteArray &bytes, const char *prefix)
{
    const auto n = qsizetype(std::strlen(prefix));
    if (bytes.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (Lower(bytes.at(i)) != Lower(prefix[i]))
            return false;
    }
    return true;
}

bool Equals(const QByteArray &bytes, const char *text)
{
    return bytes.size() == qsizetype(std::strlen(text)) && StartsWith(bytes, text);
}
} // namespace Protocol

Packet::Packet(int type, const QByteArray &data)
    : Final(data)
    , Type(type)
{
    // A back-light write gets two attempts and a layout save five: both are
    // answered quickly when the unit is there, and a vanished unit must be
    // noticed soon.
    if (Protocol::StartsWith(data, "wf"))
        FailCount = 9;
    if (Protocol::Equals(data, "sg"))
        FailCount = 6;
}
