#pragma once
// The adjustment commands that run without a dialog, by command number: the
// operation each builds for the command frame (image_command.h).

#include <memory>

#include "imaging/pixel_process.h"

inline constexpr int kDialogFreeCommands[] = {19001, 19010, 19017, 19011, 19012, 19013, 19008, 19009,
                                              19042, 19043, 19054, 19055, 19014, 19051, 19052, 19053};

// The operation of one of those commands; nullptr for any other number.
std::unique_ptr<PixelProcess> MakeDialogFreeOperation(int command);
