/*
 * Maps a header's type code to its kind; only three codes are known.
 */
#include "sti/stikind.h"

#include "sti/stiheader.h"

bool isKnownStiKind(std::uint32_t typeCode)
{
    return typeCode == SinglePage || typeCode == MultiPage || typeCode == Animation;
}

QString stiKindName(std::uint32_t typeCode)
{
    switch (typeCode) {
    case SinglePage:
        return QStringLiteral("single page");
    case Animation:
        return QStringLiteral("animation");
    // Code 40 and every unknown code land here, so both read as multi page.
    default:
        return QStringLiteral("multi page");
    }
}
