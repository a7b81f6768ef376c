/*
 * Fills CLAP's gui table with functions that find the ClapPlugin behind the host's handle and pass
 * each call to its editor, or to createEditor and destroyEditor. Only an embedded X11 window is
 * accepted, and only when the host offers timers. Resizing and transient windows are declined,
 * titles are ignored, and the editor keeps its own size.
 */
#include "ClapExtensions.h"
#include "ClapPlugin.h"

#include <cstring>

namespace vx::clap
{
namespace
{
EditorEmbedding& editorOf (const clap_plugin_t* plugin)
{
    return ClapPlugin::from (plugin).getEditor();
}

// Embedded in an X11 window only; without the host's timer nothing would run JUCE's message loop.
bool isApiSupported (const clap_plugin_t* plugin, const char* api, bool isFloating)
{
    // A null api is refused before strcmp reads it.
    return api != nullptr && ! isFloating && std::strcmp (api, CLAP_WINDOW_API_X11) == 0
           && ClapPlugin::from (plugin).hostOffersTimers();
}

bool getPreferredApi (const clap_plugin_t*, const char** api, bool* isFloating)
{
    // Both outputs must be writable; the answer is always an embedded X11 window.
    if (api == nullptr || isFloating == nullptr)
        return false;

    *api = CLAP_WINDOW_API_X11;
    *isFloating = false;
    return true;
}

bool create (const clap_plugin_t* plugin, const char* api, bool isFloating)
{
    // The API is checked first so no editor is made for a window it cannot go into.
    return isApiSupported (plugin, api, isFloating) && ClapPlugin::from (plugin).createEditor();
}

void destroy (const clap_plugin_t* plugin)
{
    ClapPlugin::from (plugin).destroyEditor();
}

bool setScale (const clap_plugin_t* plugin, double scale)
{
    return editorOf (plugin).setScale (scale);
}

bool getSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    // Null outputs are refused before the editor is asked.
    return width != nullptr && height != nullptr && editorOf (plugin).getSize (*width, *height);
}

bool canResize (const clap_plugin_t*)
{
    // The host cannot resize the editor, so the hints and adjustments below have nothing to give.
    return false;
}

bool getResizeHints (const clap_plugin_t*, clap_gui_resize_hints_t*)
{
    return false;
}

bool adjustSize (const clap_plugin_t*, uint32_t*, uint32_t*)
{
    return false;
}

// The window has one size; asking for it is the only request that succeeds.
bool setSize (const clap_plugin_t* plugin, uint32_t width, uint32_t height)
{
    uint32_t currentWidth = 0;
    uint32_t currentHeight = 0;
    // Example: with the editor at 600 by 450, a request for 600 by 450 succeeds and one for 800 by
    // 450 fails; with no editor every request fails.
    return editorOf (plugin).getSize (currentWidth, currentHeight) && width == currentWidth && height == currentHeight;
}

bool setParent (const clap_plugin_t* plugin, const clap_window_t* window)
{
    // The window's api tag is checked before its x11 handle is read.
    return window != nullptr && window->api != nullptr && std::strcmp (window->api, CLAP_WINDOW_API_X11) == 0
           && editorOf (plugin).setParent (window->x11);
}

bool setTransient (const clap_plugin_t*, const clap_window_t*)
{
    return false;
}

// The title is ignored because the editor sits inside the host's window.
void suggestTitle (const clap_plugin_t*, const char*) {}

bool show (const clap_plugin_t* plugin)
{
    return editorOf (plugin).setVisible (true);
}

bool hide (const clap_plugin_t* plugin)
{
    return editorOf (plugin).setVisible (false);
}
} // namespace

// The initialisers follow the field order of clap_plugin_gui_t, so each slot gets its matching
// function.
const clap_plugin_gui_t guiExtension { isApiSupported, getPreferredApi, create,     destroy,      setScale,
                                       getSize,        canResize,       getResizeHints, adjustSize, setSize,
                                       setParent,      setTransient,    suggestTitle, show,         hide };
} // namespace vx::clap
