#pragma once
#include <pthread.h>

#include <cstdint>

// How this program calls the USB adapter's vendor library (D2XX). The library is
// never linked: FTDId2xx loads it at run time and resolves each function by name,
// so these are only the shapes of the calls it makes. Every function returns the
// library's status, 0 for success.
namespace Ftd2xx {

using Status = std::uint32_t;
using Handle = void *;  // opaque and pointer-wide

// Open mode of FT_OpenEx: the argument is a serial number ended by a zero byte.
constexpr std::uint32_t kOpenBySerialNumber = 1;
// Event mask of FT_SetEventNotification: a character was received.
constexpr std::uint32_t kEventReceivedCharacter = 1;
// Purge masks.
constexpr std::uint32_t kPurgeReceive = 1;
constexpr std::uint32_t kPurgeTransmit = 2;

// The head of the library's EEPROM program-data record, which is all this program
// fills or reads. The library fills the fields after the string pointers (power,
// chip options, ...); the tail gives them room whatever the record's version adds,
// and the record is always allocated by its own size.
struct ProgramData
{
    std::uint32_t signature1 = 0;
    std::uint32_t signature2 = 0xFFFFFFFFu;
    std::uint32_t version = 4;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    char *manufacturer = nullptr;
    char *manufacturerId = nullptr;
    char *description = nullptr;
    char *serialNumber = nullptr;
    unsigned char tail[512] = {};
};

// The event object the library signals for FT_SetEventNotification on this
// platform: it locks the mutex and broadcasts the condition.
struct EventObject
{
    pthread_cond_t condition;
    pthread_mutex_t mutex;
    int flag;
};

using FT_Open = Status (*)(int index, Handle *handle);
using FT_OpenEx = Status (*)(void *argument, std::uint32_t mode, Handle *handle);
using FT_Close = Status (*)(Handle handle);
using FT_Write = Status (*)(Handle handle, void *buffer, std::uint32_t count, std::uint32_t *written);
using FT_Read = Status (*)(Handle handle, void *buffer, std::uint32_t count, std::uint32_t *received);
using FT_Purge = Status (*)(Handle handle, std::uint32_t mask);
using FT_SetBitMode = Status (*)(Handle handle, std::uint8_t pinMask, std::uint8_t mode);
using FT_GetBitMode = Status (*)(Handle handle, std::uint8_t *pins);
using FT_SetBaudRate = Status (*)(Handle handle, std::uint32_t baud);
using FT_SetDataCharacteristics = Status (*)(Handle handle, std::uint8_t wordLength, std::uint8_t stopBits,
                                             std::uint8_t parity);
using FT_ResetDevice = Status (*)(Handle handle);
using FT_SetFlowControl = Status (*)(Handle handle, std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff);
using FT_SetLatencyTimer = Status (*)(Handle handle, std::uint8_t milliseconds);
using FT_SetEventNotification = Status (*)(Handle handle, std::uint32_t mask, void *event);
using FT_CreateDeviceInfoList = Status (*)(std::uint32_t *count);
using FT_GetDeviceInfoDetail = Status (*)(std::uint32_t index, std::uint32_t *flags, std::uint32_t *type,
                                          std::uint32_t *id, std::uint32_t *location, void *serialNumber,
                                          void *description, Handle *handle);
using FT_EE_Read = Status (*)(Handle handle, ProgramData *data);
using FT_EE_Program = Status (*)(Handle handle, ProgramData *data);
using FT_GetQueueStatus = Status (*)(Handle handle, std::uint32_t *received);
using FT_GetStatus = Status (*)(Handle handle, std::uint32_t *received, std::uint32_t *transmit,
                                std::uint32_t *eventStatus);
using FT_GetVIDPID = Status (*)(std::uint32_t *vendorId, std::uint32_t *productId);
using FT_SetVIDPID = Status (*)(std::uint32_t vendorId, std::uint32_t productId);

} // namespace Ftd2xx
