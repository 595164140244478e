#pragma once

// Marks a text that the window shows, so that Qt's translation tools collect it
// (scripts/update-translations tells lupdate to read UI_TEXT as QT_TRANSLATE_NOOP). The logic
// keeps and logs the Russian text; the window translates it where it shows it, in the one
// context "ui" (gui/support/translation.h).

#define UI_TEXT(context, text) text
