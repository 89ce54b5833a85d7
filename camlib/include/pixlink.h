/* pixlink: access to one USB microscope camera (2048 x 1536 colour sensor).
 *
 * Plain C interface. Every function returns a 32-bit status:
 *   1 success, 0 refused (wrong state, no camera, device request failed),
 *  -1 no camera or device failure where noted, -2 out of memory, -4 unsupported value,
 *  -5 not allowed from this thread.
 * One camera per process; call the functions from one host thread.
 *
 * The frame callback, the notification's post function and the message
 * handler run on the library's own threads. From there the calls that start,
 * stop or wait for those threads or run the frame callback themselves —
 * CameraInit, CameraUnInit, CameraPlay, CameraPause, CameraStop,
 * CameraCaptureFile, CameraSaveCurrentImage, CameraRestartLongExposure —
 * return PIXLINK_WRONG_THREAD and change nothing; ask the host thread to make
 * them. Parameter setters and getters, CameraGetImageData,
 * CameraGetImageSize, CameraWaitVsync and CameraSetFrameCallback may be
 * called from there.
 *
 * Waiting for frames: a call on the host thread that needs a frame
 * (CameraPlay from stopped, CameraCaptureFile) waits for it at most 10 s
 * beyond the exposure time, then goes on without it (CameraCaptureFile then
 * returns 0 or -1). CameraInit, CameraWaitVsync and the mode changes wait for
 * the device's frame counter at most 10 s. CameraStop ends a read that waits
 * for a frame at once. */
#ifndef PIXLINK_H
#define PIXLINK_H

#include <stdint.h>

/* Status values. */
#define PIXLINK_OK 1
#define PIXLINK_REFUSED 0
#define PIXLINK_NO_DEVICE (-1)
#define PIXLINK_NO_MEMORY (-2)
#define PIXLINK_UNSUPPORTED (-4)
#define PIXLINK_WRONG_THREAD (-5) /* called from a library thread (a callback); nothing changed */

#if defined(__GNUC__)
#define PIXLINK_API __attribute__((visibility("default")))
#else
#define PIXLINK_API
#endif

/* Names kept for programs built against them; new code uses the name given. */
#if defined(__GNUC__) || defined(__clang__)
#define PIXLINK_DEPRECATED(use) __attribute__((deprecated("use " use)))
#else
#define PIXLINK_DEPRECATED(use)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Called with every processed picture: 24-bit B, G, R, rows top to bottom,
 * CameraGetImageSize() pixels, packed rows. Runs on a library thread. */
typedef void (*PixlinkFrameCallback)(uint8_t* picture);

/* The same with the host's pointer, as given to CameraSetFrameCallback. */
typedef void (*PixlinkFrameHandler)(void* context, uint8_t* picture);

/* Where frame notifications go. The library reads `post` and `context` anew
 * at every notification; `post` runs on a library thread. */
typedef struct PixlinkNotifyTarget {
  void (*post)(void* context, uint32_t message, uintptr_t wparam, intptr_t lparam);
  void* context;
} PixlinkNotifyTarget;

/* Messages the library shows the user. kind: 0 information, 1 error.
 * caption may be empty. The default handler prints one line on stderr. */
typedef void (*PixlinkMessageHandler)(void* context, int32_t kind, const char* caption, const char* text);

/* Snapshot format flags. */
#define PIXLINK_FORMAT_JPEG 1
#define PIXLINK_FORMAT_BMP 2
#define PIXLINK_FORMAT_RAW 4

/* Life cycle. display_window: X11 window id to draw the live picture into, 0 for none.
 * callback (may be null) becomes the frame callback, in place of any set before. */
PIXLINK_API int32_t CameraInit(PixlinkFrameCallback callback, int32_t mode, uint32_t display_window,
                               PixlinkNotifyTarget* notify);
PIXLINK_API int32_t CameraUnInit(void);
PIXLINK_API int32_t CameraPlay(void);
PIXLINK_API int32_t CameraPause(void);
PIXLINK_API int32_t CameraStop(void);

/* Pictures. */
PIXLINK_API int32_t CameraCaptureFile(const char* base_name, int32_t flags, int32_t quality, int32_t mode);
PIXLINK_API int32_t CameraSaveCurrentImage(const char* base_name, int32_t flags, int32_t quality);
PIXLINK_API int32_t CameraGetImageData(uint8_t* destination);
PIXLINK_API int32_t CameraGetImageSize(int32_t* width, int32_t* height);
PIXLINK_API int32_t CameraSetSnapMode(void);

/* Exposure and gains. */
PIXLINK_API int32_t CameraSetAeState(int32_t on);
PIXLINK_API int32_t CameraGetAeState(int32_t* on);
PIXLINK_API int32_t CameraSetAWBState(int32_t on);
PIXLINK_API int32_t CameraGetAWBState(int32_t* on);
PIXLINK_API int32_t CameraSetAeTarget(uint8_t target);
PIXLINK_API int32_t CameraGetAeTarget(uint8_t* target);
PIXLINK_API int32_t CameraSetExposureTime(uint32_t exposure);
PIXLINK_API int32_t CameraGetExposureTime(uint32_t* exposure);
PIXLINK_API int32_t CameraGetMaxExposureTime(uint16_t* maximum);
PIXLINK_API int32_t CameraSetAnalogGain(uint16_t gain);
PIXLINK_API int32_t CameraGetAnalogGain(uint16_t* gain);
PIXLINK_API int32_t CameraSetGain(uint16_t r, uint16_t g, uint16_t b);
PIXLINK_API int32_t CameraGetGain(int32_t* r, int32_t* g, int32_t* b);

/* Tone and colour. */
PIXLINK_API int32_t CameraSetGamma(uint8_t gamma);
PIXLINK_API int32_t CameraGetGamma(uint8_t* gamma);
PIXLINK_API int32_t CameraSetContrast(uint8_t contrast);
PIXLINK_API int32_t CameraGetContrast(uint8_t* contrast);
PIXLINK_API int32_t CameraSetSaturation(uint8_t saturation);
PIXLINK_API int32_t CameraGetSaturation(uint8_t* saturation);
PIXLINK_API int32_t CameraSetColorEnhancement(int32_t on);
PIXLINK_API int32_t CameraGetColorEnhancement(int32_t* on);
PIXLINK_API int32_t CameraSetMonochrome(int32_t on);
PIXLINK_API int32_t CameraGetMonochrome(int32_t* on);
PIXLINK_API int32_t CameraSetMirror(int32_t axis, int32_t on);
PIXLINK_API int32_t CameraGetMirror(int32_t axis, int32_t* on);

/* Sensor read-out. */
PIXLINK_API int32_t CameraSetFrameSpeed(uint8_t speed);
PIXLINK_API int32_t CameraGetFrameSpeed(uint8_t* speed);
PIXLINK_API int32_t CameraSetDataWide(int32_t wide);
PIXLINK_API int32_t CameraGetDataWide(int32_t* wide);
PIXLINK_API int32_t CameraSetBlackLevel(uint8_t level);
PIXLINK_API int32_t CameraGetBlackLevel(uint8_t* level);
PIXLINK_API int32_t CameraSetLongExpPower(int32_t power);
PIXLINK_API int32_t CameraGetLongExpPower(int32_t* power);
PIXLINK_API int32_t CameraEnableDeadPixelCorrection(void);
PIXLINK_API int32_t CameraRestartLongExposure(int32_t pause);
PIXLINK_API int32_t CameraWaitVsync(void);
PIXLINK_API int32_t CameraGetRowTime(int32_t* row_time);

/* Display and notification. */
PIXLINK_API int32_t CameraSetVideoMessage(uint32_t message);
PIXLINK_API int32_t CameraDisplayEnable(int32_t on);
PIXLINK_API int32_t CameraSetMessageHandler(PixlinkMessageHandler handler, void* context);
/* The frame callback with the host's pointer, in place of CameraInit's (or
 * none: handler null). Needs an open camera (0 otherwise); CameraInit drops
 * it. It applies from the next picture: a call of the previous one may still
 * be running, so stop the stream before freeing what its context points to. */
PIXLINK_API int32_t CameraSetFrameCallback(PixlinkFrameHandler handler, void* context);

/* Parameter sets 0..3. */
PIXLINK_API int32_t CameraSaveParameter(int32_t set);
PIXLINK_API int32_t CameraReadParameter(int32_t set);
PIXLINK_API int32_t CameraGetCurrentParameterSet(uint8_t* set);

/* The first names of CameraGetImageData, CameraWaitVsync and
 * CameraGetCurrentParameterSet: exported as before, the same functions. */
PIXLINK_API PIXLINK_DEPRECATED("CameraGetImageData") int32_t CameraGetImageDate(uint8_t* destination);
PIXLINK_API PIXLINK_DEPRECATED("CameraWaitVsync") int32_t CameraWaiteVsync(void);
PIXLINK_API PIXLINK_DEPRECATED("CameraGetCurrentParameterSet") int32_t CameraGetCurrentParameterTeam(uint8_t* set);

#ifdef __cplusplus
}
#endif

#endif /* PIXLINK_H */
