// The program's resources: dialog and menu templates, accelerator tables,
// strings, help tables, pointers and bitmaps, looked up by id as the
// Win*/Gpi* load calls ask for them. Tables are given by address and must
// live as long as the program (static tables beside the program's code).
//
// Images are found under Qt resource paths: pointer N as ":/pointer/N.png",
// bitmap N as ":/bitmap/N.png"; a program renders its SVG drawings and
// compiles them in with pm_add_images (CMake). pm_register_image names
// another file, read in the format its suffix names.
#pragma once
#include "templates.h"
#include <string>

void pm_register_dialog(ULONG id, const DlgTemplate *tmpl);
void pm_register_menu(ULONG id, const MenuTemplate *menu);
void pm_register_accel_table(ULONG id, const AccelTemplate *table);
void pm_register_help_table(ULONG id, const HelpTableTemplate *table);
void pm_register_string(ULONG id, const std::string &text);
// kind 'p' a pointer (icon), 'b' a bitmap.
void pm_register_image(char kind, ULONG id, const std::string &path);
