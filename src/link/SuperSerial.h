#pragma once
#include <QObject>

// Placeholder: the serial link. Replaced by the link's own implementation.
class SuperSerial : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
