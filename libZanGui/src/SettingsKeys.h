#pragma once

// Keys of the user settings that the GUI framework reads and writes.
namespace ZanSystem {

constexpr char _MAIN_WINDOW_POS[] = "main_window/pos";
constexpr char _MAIN_WINDOW_SIZE[] = "main_window/size";
constexpr char _MAIN_WINDOW_WINDOW_STATE[] = "main_window/window_state";
constexpr char _MAIN_WINDOW_RECENT[] = "main_window/recent";
constexpr char _VIEW_BACKGROUND_COLOR[] = "view/background_color";
constexpr char _VIEW_SNAPE_SIZE[] = "view/snape_size";
constexpr char _VIEW_ROUND_ANGLE[] = "view/round_angle";
constexpr char _VIEW_GRID_SNAP[] = "view/grid_snap";
constexpr char _VIEW_VIEW_GRID[] = "view/view_grid";
constexpr char _VIEW_GRID_SIZE[] = "view/grid_size";
constexpr char _VIEW_ANTIALIASING[] = "view/antialiasing";
constexpr char _VIEW_SHOW_ATTRIBUTE[] = "view/show_attribute";
constexpr char _VIEW_SNAPE_COLOR[] = "view/snape_color";
constexpr char _VIEW_SELECTION_COLOR[] = "view/selection_color";
constexpr char _VIEW_CONTOUR_WIDTH[] = "view/contour_width";
constexpr char _PANELS_TOOLBARS[] = "panels/toolbars";
constexpr char _PANELS_TOOLBARS_POS[] = "panels/toolbars/pos";
constexpr char _PANELS_KEYPAD[] = "panels/keypad";
constexpr char _PANELS_KEYPAD_POS[] = "panels/keypad/pos";
constexpr char _NOTICE_ERROR_AGGRESSIVE[] = "notice/error/aggressive";
constexpr char _NOTICE_WARNING_AGGRESSIVE[] = "notice/warning/aggressive";
constexpr char _COMPAT_LOCALE[] = "compat/locale";
constexpr char _LANGUAGE[] = "language";
// Address of the maker's web site for the About and News pages; empty
// until an installation sets it.
constexpr char _WEB_SITE_ADDRESS[] = "web/site_address";

} // namespace ZanSystem
