#pragma once

// Qt's image readers refuse pictures above 128 MB of pixels, a quarter of
// what the game takes (MaxPicturePixels at 32 bits, e.g. 8192 x 8192 twice
// over). Raises the readers' limit to exactly that, no further; called
// wherever a picture file is read, before the read.
void AllowGamePictureSizes();

// The limit in the readers' unit, megabytes.
int GamePictureMegabytes();
