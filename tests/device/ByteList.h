#pragma once
// Bytes written out by hand in the tests, one value per byte: bytes({'a', 8, 0xFF}).
#include <QByteArray>

#include <initializer_list>

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
