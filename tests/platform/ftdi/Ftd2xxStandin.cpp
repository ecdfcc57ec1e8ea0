// A stand-in for the USB adapter's vendor library, built as libftd2xx.so so the
// wrapper loads it as it would the real one. Every function the wrapper calls is
// here, answering from a script the test sets through the standin_* functions
// (resolved by the test with dlsym). Every call is logged as one line "name args".
// Built a second time with STANDIN_PARTIAL, leaving out FT_Purge and
// FT_EE_Program, to show how the wrapper meets a missing function.
#include "platform/Ftd2xxApi.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using Ftd2xx::Handle;
using Ftd2xx::Status;

namespace {

// Statuses of our own choosing; the wrapper passes any status on as it is.
constexpr Status kOk = 0;
constexpr Status kInvalidHandle = 1;
constexpr Status kDeviceNotFound = 2;
constexpr Status kInvalidParameter = 6;

struct Device
{
    std::uint32_t flags = 0, type = 0, id = 0, location = 0;
    std::string serial, description;
    std::uintptr_t handle = 0;
    Status refuse = kOk;  // FT_GetDeviceInfoDetail's status for this device
};

struct Eeprom
{
    std::uint16_t vendorId = 0x0403;
    std::uint16_t productId = 0x6001;
    std::string strings[4] = {"FTDI", "FT", "FT232R USB UART", "A1B2C3D4"};
    unsigned char tail[sizeof(Ftd2xx::ProgramData::tail)] = {};
};

struct State
{
    std::vector<Device> devices;
    std::map<std::string, Status> statuses;
    std::set<std::uintptr_t> openHandles;
    // Handles above 32 bits: a wrapper that narrows them loses the adapter.
    std::uintptr_t nextHandle = std::uintptr_t(0x7F1234560000ULL);
    std::string log;
    std::string received;
    std::string written;
    std::uint32_t transmitQueue = 0;
    std::uint32_t vendorId = 0x0403, productId = 0x6001;
    std::uint8_t pins = 0;
    Eeprom eeprom;
    bool eepromHeadOk = true;
    Ftd2xx::EventObject *event = nullptr;
    bool signalOnClose = false;  // FT_Close signals the event before it lets it go
    std::string returned;  // keeps the text a control function hands out alive
};

std::recursive_mutex stateMutex;
State &state()
{
    static State s;
    return s;
}

void logCall(const std::string &line)
{
    state().log += line + "\n";
}

Status forced(const char *function)
{
    const auto found = state().statuses.find(function);
    return found == state().statuses.end() ? kOk : found->second;
}

// The common prologue of every call on an adapter: log it, check the handle,
// then answer with the scripted status.
Status onAdapter(const char *function, Handle handle, const std::string &arguments = {})
{
    logCall(std::string(function) + (arguments.empty() ? "" : " " + arguments));
    if (!state().openHandles.count(reinterpret_cast<std::uintptr_t>(handle)))
        return kInvalidHandle;
    return forced(function);
}

bool headAsExpected(const Ftd2xx::ProgramData *data)
{
    return data->signature1 == 0 && data->signature2 == 0xFFFFFFFFu && data->version == 4;
}

std::string text(const char *buffer)
{
    return buffer ? std::string(buffer, strnlen(buffer, 256)) : std::string();
}

void fillDeviceBuffer(void *buffer, const std::string &value, size_t size)
{
    std::memset(buffer, 0, size);
    std::memcpy(buffer, value.data(), value.size() < size ? value.size() : size);
}

} // namespace

#define STANDIN_LOCK std::lock_guard<std::recursive_mutex> lock(stateMutex)

extern "C" {

// ---- the library's functions

Status FT_Open(int index, Handle *handle)
{
    STANDIN_LOCK;
    logCall("FT_Open " + std::to_string(index));
    if (Status s = forced("FT_Open"))
        return s;
    if (index < 0 || size_t(index) >= state().devices.size())
        return kDeviceNotFound;
    const std::uintptr_t h = state().nextHandle;
    state().nextHandle += 0x10;
    state().openHandles.insert(h);
    *handle = reinterpret_cast<Handle>(h);
    return kOk;
}

Status FT_OpenEx(void *argument, std::uint32_t mode, Handle *handle)
{
    STANDIN_LOCK;
    const std::string serial = text(static_cast<const char *>(argument));
    logCall("FT_OpenEx " + serial + " " + std::to_string(mode));
    if (Status s = forced("FT_OpenEx"))
        return s;
    if (mode != Ftd2xx::kOpenBySerialNumber)
        return kInvalidParameter;
    for (const Device &device : state().devices) {
        if (device.serial == serial) {
            const std::uintptr_t h = state().nextHandle;
            state().nextHandle += 0x10;
            state().openHandles.insert(h);
            *handle = reinterpret_cast<Handle>(h);
            return kOk;
        }
    }
    return kDeviceNotFound;
}

Status FT_Close(Handle handle)
{
    STANDIN_LOCK;
    const Status s = onAdapter("FT_Close", handle);
    // Received data may still be announced while the library closes: the
    // event must stay alive until FT_Close has returned.
    if (state().signalOnClose && state().event) {
        Ftd2xx::EventObject *event = state().event;
        pthread_mutex_lock(&event->mutex);
        event->flag = 1;  // a plain write the sanitizer checks, as the lock calls are not
        pthread_cond_broadcast(&event->condition);
        pthread_mutex_unlock(&event->mutex);
        logCall("signalled during FT_Close");
    }
    if (s == kOk) {
        state().openHandles.erase(reinterpret_cast<std::uintptr_t>(handle));
        state().event = nullptr;
    }
    return s;
}

Status FT_Write(Handle handle, void *buffer, std::uint32_t count, std::uint32_t *written)
{
    STANDIN_LOCK;
    const std::string bytes(static_cast<const char *>(buffer), count);
    if (Status s = onAdapter("FT_Write", handle, std::to_string(count)))
        return s;
    state().written += bytes;
    *written = count;
    return kOk;
}

Status FT_Read(Handle handle, void *buffer, std::uint32_t count, std::uint32_t *received)
{
    STANDIN_LOCK;
    *received = 0;
    const Status s = onAdapter("FT_Read", handle, std::to_string(count));
    if (s == kInvalidHandle)
        return s;
    // Bytes are handed over even with a scripted failure, as a flaky adapter might.
    std::string &queue = state().received;
    const size_t n = count < queue.size() ? count : queue.size();
    std::memcpy(buffer, queue.data(), n);
    queue.erase(0, n);
    *received = std::uint32_t(n);
    return s;
}

#ifndef STANDIN_PARTIAL
Status FT_Purge(Handle handle, std::uint32_t mask)
{
    STANDIN_LOCK;
    if (Status s = onAdapter("FT_Purge", handle, std::to_string(mask)))
        return s;
    if (mask & Ftd2xx::kPurgeReceive)
        state().received.clear();
    if (mask & Ftd2xx::kPurgeTransmit)
        state().transmitQueue = 0;
    return kOk;
}
#endif

Status FT_SetBitMode(Handle handle, std::uint8_t pinMask, std::uint8_t mode)
{
    STANDIN_LOCK;
    return onAdapter("FT_SetBitMode", handle, std::to_string(pinMask) + " " + std::to_string(mode));
}

Status FT_GetBitMode(Handle handle, std::uint8_t *pins)
{
    STANDIN_LOCK;
    if (Status s = onAdapter("FT_GetBitMode", handle))
        return s;
    *pins = state().pins;
    return kOk;
}

Status FT_SetBaudRate(Handle handle, std::uint32_t baud)
{
    STANDIN_LOCK;
    return onAdapter("FT_SetBaudRate", handle, std::to_string(baud));
}

Status FT_SetDataCharacteristics(Handle handle, std::uint8_t wordLength, std::uint8_t stopBits, std::uint8_t parity)
{
    STANDIN_LOCK;
    return onAdapter("FT_SetDataCharacteristics", handle,
                     std::to_string(wordLength) + " " + std::to_string(stopBits) + " " + std::to_string(parity));
}

Status FT_ResetDevice(Handle handle)
{
    STANDIN_LOCK;
    return onAdapter("FT_ResetDevice", handle);
}

Status FT_SetFlowControl(Handle handle, std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff)
{
    STANDIN_LOCK;
    return onAdapter("FT_SetFlowControl", handle,
                     std::to_string(mode) + " " + std::to_string(xon) + " " + std::to_string(xoff));
}

Status FT_SetLatencyTimer(Handle handle, std::uint8_t milliseconds)
{
    STANDIN_LOCK;
    return onAdapter("FT_SetLatencyTimer", handle, std::to_string(milliseconds));
}

Status FT_SetEventNotification(Handle handle, std::uint32_t mask, void *event)
{
    STANDIN_LOCK;
    if (Status s = onAdapter("FT_SetEventNotification", handle, std::to_string(mask)))
        return s;
    state().event = static_cast<Ftd2xx::EventObject *>(event);
    return kOk;
}

Status FT_CreateDeviceInfoList(std::uint32_t *count)
{
    STANDIN_LOCK;
    logCall("FT_CreateDeviceInfoList");
    if (Status s = forced("FT_CreateDeviceInfoList"))
        return s;
    *count = std::uint32_t(state().devices.size());
    return kOk;
}

Status FT_GetDeviceInfoDetail(std::uint32_t index, std::uint32_t *flags, std::uint32_t *type, std::uint32_t *id,
                              std::uint32_t *location, void *serialNumber, void *description, Handle *handle)
{
    STANDIN_LOCK;
    logCall("FT_GetDeviceInfoDetail " + std::to_string(index));
    if (index >= state().devices.size())
        return kDeviceNotFound;
    const Device &device = state().devices[index];
    if (device.refuse != kOk)
        return device.refuse;
    *flags = device.flags;
    *type = device.type;
    *id = device.id;
    *location = device.location;
    fillDeviceBuffer(serialNumber, device.serial, 16);
    fillDeviceBuffer(description, device.description, 64);
    *handle = reinterpret_cast<Handle>(device.handle);
    return kOk;
}

Status FT_EE_Read(Handle handle, Ftd2xx::ProgramData *data)
{
    STANDIN_LOCK;
    if (Status s = onAdapter("FT_EE_Read", handle))
        return s;
    state().eepromHeadOk = headAsExpected(data);
    if (!state().eepromHeadOk)
        return kInvalidParameter;
    const Eeprom &eeprom = state().eeprom;
    data->vendorId = eeprom.vendorId;
    data->productId = eeprom.productId;
    char *buffers[4] = {data->manufacturer, data->manufacturerId, data->description, data->serialNumber};
    for (int i = 0; i < 4; ++i)
        std::memcpy(buffers[i], eeprom.strings[i].c_str(), eeprom.strings[i].size() + 1);
    std::memcpy(data->tail, eeprom.tail, sizeof eeprom.tail);
    return kOk;
}

#ifndef STANDIN_PARTIAL
Status FT_EE_Program(Handle handle, Ftd2xx::ProgramData *data)
{
    STANDIN_LOCK;
    if (Status s = onAdapter("FT_EE_Program", handle))
        return s;
    state().eepromHeadOk = headAsExpected(data);
    if (!state().eepromHeadOk)
        return kInvalidParameter;
    Eeprom &eeprom = state().eeprom;
    eeprom.vendorId = data->vendorId;
    eeprom.productId = data->productId;
    const char *buffers[4] = {data->manufacturer, data->manufacturerId, data->description, data->serialNumber};
    for (int i = 0; i < 4; ++i)
        eeprom.strings[i] = text(buffers[i]);
    std::memcpy(eeprom.tail, data->tail, sizeof eeprom.tail);
    return kOk;
}
#endif

Status FT_GetQueueStatus(Handle handle, std::uint32_t *received)
{
    STANDIN_LOCK;
    if (Status s = onAdapter("FT_GetQueueStatus", handle))
        return s;
    *received = std::uint32_t(state().received.size());
    return kOk;
}

Status FT_GetStatus(Handle handle, std::uint32_t *received, std::uint32_t *transmit, std::uint32_t *eventStatus)
{
    STANDIN_LOCK;
    if (Status s = onAdapter("FT_GetStatus", handle))
        return s;
    *received = std::uint32_t(state().received.size());
    *transmit = state().transmitQueue;
    *eventStatus = 0;
    return kOk;
}

Status FT_GetVIDPID(std::uint32_t *vendorId, std::uint32_t *productId)
{
    STANDIN_LOCK;
    logCall("FT_GetVIDPID");
    if (Status s = forced("FT_GetVIDPID"))
        return s;
    *vendorId = state().vendorId;
    *productId = state().productId;
    return kOk;
}

Status FT_SetVIDPID(std::uint32_t vendorId, std::uint32_t productId)
{
    STANDIN_LOCK;
    logCall("FT_SetVIDPID " + std::to_string(vendorId) + " " + std::to_string(productId));
    if (Status s = forced("FT_SetVIDPID"))
        return s;
    state().vendorId = vendorId;
    state().productId = productId;
    return kOk;
}

// ---- the test's controls

void standin_reset()
{
    STANDIN_LOCK;
    state() = State();
}

void standin_addDevice(std::uint32_t flags, std::uint32_t type, std::uint32_t id, std::uint32_t location,
                       const char *serial, const char *description, std::uintptr_t handle, Status refuse)
{
    STANDIN_LOCK;
    state().devices.push_back({flags, type, id, location, serial, description, handle, refuse});
}

// Scripts the status a function answers with from now on (0 again to stop).
void standin_setStatus(const char *function, Status status)
{
    STANDIN_LOCK;
    state().statuses[function] = status;
}

const char *standin_log()
{
    STANDIN_LOCK;
    state().returned = state().log;
    return state().returned.c_str();
}

void standin_clearLog()
{
    STANDIN_LOCK;
    state().log.clear();
}

void standin_pushReceived(const char *bytes, int size)
{
    STANDIN_LOCK;
    state().received.append(bytes, size_t(size));
}

const char *standin_written(int *size)
{
    STANDIN_LOCK;
    state().returned = state().written;
    *size = int(state().returned.size());
    return state().returned.data();
}

void standin_setTransmitQueue(std::uint32_t count)
{
    STANDIN_LOCK;
    state().transmitQueue = count;
}

void standin_setPins(std::uint8_t pins)
{
    STANDIN_LOCK;
    state().pins = pins;
}

int standin_openHandleCount()
{
    STANDIN_LOCK;
    return int(state().openHandles.size());
}

// 0 manufacturer, 1 manufacturer id, 2 description, 3 serial number.
void standin_setEepromString(int which, const char *value)
{
    STANDIN_LOCK;
    state().eeprom.strings[which] = value;
}

const char *standin_eepromString(int which)
{
    STANDIN_LOCK;
    state().returned = state().eeprom.strings[which];
    return state().returned.c_str();
}

// The fields beyond the strings, which only the library reads and writes.
unsigned char *standin_eepromTail(int *size)
{
    STANDIN_LOCK;
    *size = int(sizeof state().eeprom.tail);
    return state().eeprom.tail;
}

void standin_eepromIds(std::uint16_t *vendorId, std::uint16_t *productId)
{
    STANDIN_LOCK;
    *vendorId = state().eeprom.vendorId;
    *productId = state().eeprom.productId;
}

int standin_eepromHeadOk()
{
    STANDIN_LOCK;
    return state().eepromHeadOk ? 1 : 0;
}

void standin_setSignalOnClose(int on)
{
    STANDIN_LOCK;
    state().signalOnClose = on != 0;
}

// Signals the registered event object as the library does on received data;
// 0 when none is registered.
int standin_signalEvent()
{
    STANDIN_LOCK;
    Ftd2xx::EventObject *event = state().event;
    if (!event)
        return 0;
    pthread_mutex_lock(&event->mutex);
    event->flag = 1;  // a plain write the sanitizer checks, as the lock calls are not
    pthread_cond_broadcast(&event->condition);
    pthread_mutex_unlock(&event->mutex);
    return 1;
}

} // extern "C"
