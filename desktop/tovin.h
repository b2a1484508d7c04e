// Dialog, control and command identifiers of the desktop program that
// more than one of its parts use.
#pragma once
#include "platform/pm/pmtypes.h"

// The one-field prompt (FINDPROC): the search text, the printer and the
// export file name.
constexpr ULONG SEARCH_PROMPT_TEMPLATE = 6;
constexpr ULONG PRINTER_PROMPT_TEMPLATE = 99;
constexpr ULONG EXPORT_PROMPT_TEMPLATE = 10;
constexpr USHORT PROMPT_LABEL = 19003;
constexpr USHORT PROMPT_FIELD = 19007;

// The viewer of a text file (VIEWWNDPROC).
constexpr ULONG VIEWER_TEMPLATE = 7;
constexpr USHORT VIEWER_TEXT = 110;

// The Art Gallery (ANNOTATEWNDPROC).
constexpr ULONG ART_GALLERY_TEMPLATE = 12;
constexpr USHORT GALLERY_DAY_LABEL = 19003;
constexpr USHORT GALLERY_DASH_LABEL = 19004;
constexpr USHORT GALLERY_BEGIN_LABEL = 19005;
constexpr USHORT GALLERY_END_LABEL = 19006;
constexpr USHORT GALLERY_ENTRY_LABEL = 19999;
constexpr USHORT GALLERY_FIRST_DAY_FIELD = 19007;
constexpr USHORT GALLERY_LAST_DAY_FIELD = 19008;
constexpr USHORT GALLERY_BEGIN_FIELD = 19009;
constexpr USHORT GALLERY_END_FIELD = 19010;
constexpr USHORT GALLERY_ENTRY_FIELD = 19011;
constexpr USHORT GALLERY_ICON_LIST = 1099;
constexpr USHORT GALLERY_CANCEL_BUTTON = 1;
constexpr USHORT GALLERY_ADD_BUTTON = 977;
constexpr USHORT GALLERY_DELETE_BUTTON = 967;

// The Backup and Delete dialog (DELETEWNDPROC).
constexpr ULONG BACKUP_DELETE_TEMPLATE = 14;
constexpr USHORT BACKUP_BEGIN_LABEL = 1002;
constexpr USHORT BACKUP_END_LABEL = 1003;
constexpr USHORT BACKUP_NAME_LABEL = 1040;
constexpr USHORT BACKUP_BEGIN_FIELD = 1004;
constexpr USHORT BACKUP_END_FIELD = 1005;
constexpr USHORT BACKUP_NAME_FIELD = 1006;
constexpr USHORT BACKUP_HELP_BUTTON = 1009;
// Command templates of the string table.
constexpr ULONG COPY_RECORD_FILE_STRING = 3003;
constexpr ULONG COPY_INDEX_FILE_STRING = 3004;
constexpr ULONG SKELBORN_STRING = 3005;

// Commands.
constexpr USHORT CMD_DELETE_NOTES_ICONS = 609;
constexpr USHORT CMD_DELETE_NOTES_ICONS_2 = 812;
constexpr USHORT CMD_FIND = 621;
constexpr USHORT CMD_FIND_NEXT = 622;
constexpr USHORT CMD_SET_SEARCH_TEXT = 623;
constexpr USHORT CMD_FIND_ALL = 625;
constexpr USHORT CMD_ART_GALLERY = 711;
