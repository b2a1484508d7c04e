// The Art Gallery (ANNOTATEWNDPROC, template 12): puts one of the 26
// icons on a day or a run of days of the owner's month, with a timed
// entry for each day, and takes icons off again. It takes its date from
// the owner's date words (month, day, year less 1900 at 0, 2, 4): the
// monthly view's, or a daily view's, whose calendar file it then writes.
#pragma once
#include "desktop/month_cells.h"
#include "platform/pm/pm.h"

#include <cstdint>

// The icons' names, each stored behind the byte 0xFF.
extern const char *const icon_names[ICON_IMAGES];

// The longest run of days one Add or Delete takes.
constexpr int MAX_GALLERY_DAYS = 31;
// The Entry text: with the 0xFF mark it fills the 80 characters of a line.
constexpr int GALLERY_TEXT_LIMIT = 79;

void register_art_gallery();

// Runs the dialog modally for the date in the owner's date words.
void open_art_gallery(HWND owner);

MRESULT ANNOTATEWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Draws one item of the icon list: 1 when drawn, 0 when it has no text.
MRESULT draw_icon_item(const OWNERITEM *item);

// The run of days that the fields give: the first day (the owner's day
// unless the first field begins with a digit) and the count (up to the
// last field's day when it lies after the first, else one day).
struct gallery_run {
    int first = 0;
    int count = 1;
};
gallery_run gallery_day_range(int owner_day, const char *first_field, const char *last_field);
