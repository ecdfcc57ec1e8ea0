/*
 * Holds one registration for the whole process, replaced as a unit by Register and emptied by
 * Unregister.
 */
#include "link/MainLink.h"

#include "link/SuperSerial.h"

#include <QPointer>

namespace {
struct Registration
{
    // Turns null when the link is destroyed, so Sline then returns nullptr and ListPorts skips its
    // callback.
    QPointer<SuperSerial> link;
    std::function<void()> listPorts;
};

Registration &registration()
{
    static Registration r;
    return r;
}
} // namespace

namespace MainLink {
void Register(SuperSerial *link, std::function<void()> listPorts)
{
    registration() = {link, std::move(listPorts)};
}

void Unregister(SuperSerial *link)
{
    if (registration().link == link)
        registration() = {};
}

SuperSerial *Sline()
{
    return registration().link;
}

void ListPorts()
{
    const auto listPorts = registration().listPorts;  // it may re-register
    if (registration().link && listPorts)
        listPorts();
}
} // namespace MainLink
