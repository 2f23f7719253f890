#pragma once
// Process-wide bookkeeping of live pictures and of how many hold a decoded
// bitmap. Pictures may be made and destroyed on any thread; decoding through
// StiPicture::Bitmap(), which may encode another picture to stay within the
// limit, belongs to one thread (the editor's GUI thread).

#include <set>

class StiPicture;

constexpr int DecodedLimit = 32;

// Every live StiPicture, ordered by address (so a document's pictures appear
// in list order).
const std::set<const StiPicture *> &PictureRegistry();
// The number of pictures that currently hold a decoded bitmap.
int DecodedCount();
