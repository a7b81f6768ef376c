/*
 * Every interface below is a struct of function pointers that one side fills in and hands to the
 * other by pointer. Each function takes its own table as first argument, so the callee can reach
 * its state through ctx, host_data or plugin_data. The host finds clap_entry, asks it for the
 * factory by an id string, creates a clap_plugin_t, then asks that plug-in for extension tables by
 * further id strings. The host offers its own tables the same way. Events share one header, so one
 * list can carry mixed kinds, told apart by space and type and measured by size.
 */
#pragma once

// The parts of the CLAP 1.2 plug-in ABI that VX.1 uses or answers, written out by hand: plain C structs
// of function pointers, passed between host and plug-in by pointer. Shared by the wrapper and its test host.

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CLAP_ABI
// Gives clap_entry default symbol visibility under GCC or Clang, so the shared library exports it
// even when everything else is built hidden.
#define CLAP_EXPORT __attribute__ ((visibility ("default")))

// Byte capacity of the fixed name arrays below, terminator included, so a copy into one must stop
// at 255 bytes of text.
#define CLAP_NAME_SIZE 256
#define CLAP_PATH_SIZE 1024

typedef uint32_t clap_id;
// Marks the absence of an identifier, such as an unregistered timer or a port with no in-place
// pair; it is the largest clap_id value.
#define CLAP_INVALID_ID UINT32_MAX

/* Version */

typedef struct clap_version
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

// The version this header declares; CLAP_VERSION_INIT writes it into the descriptor and the entry.
#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 7
#define CLAP_VERSION_INIT { CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION }

// Only the major number is checked: {1, 0, 0} and {1, 9, 0} pass, {0, 9, 9} fails. createPlugin
// refuses a host that fails.
static inline bool clap_version_is_compatible (clap_version_t version)
{
    return version.major >= 1;
}

/* Events */

typedef struct clap_event_header
{
    // Size in bytes of the whole event struct this header starts, so a reader can check it before
    // casting, as applyEvent does.
    uint32_t size;
    // Sample offset inside the current process block; splitBlockAtEvents applies the event before
    // the sample at this index.
    uint32_t time;
    // space_id and type together select the struct; the type values below name core events only
    // under CLAP_CORE_EVENT_SPACE_ID.
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
} clap_event_header_t;

#define CLAP_CORE_EVENT_SPACE_ID 0

enum clap_event_flags
{
    // Event flag bits; the parameter events this wrapper sends all carry CLAP_EVENT_IS_LIVE.
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1,
};

enum
{
    // Core event types; applyEvent reads only PARAM_VALUE, and sendParameterChanges writes
    // PARAM_VALUE and the two gesture types.
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

typedef struct clap_event_param_value
{
    clap_event_header_t header;
    // param_id carries the identifier from makeClapParameterId; cookie is the opaque pointer from
    // clap_param_info, which getInfo leaves null.
    clap_id param_id;
    void* cookie;
    // A value of -1 in note_id, port_index, channel or key means the change is not tied to any
    // note, port, channel or key.
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // A plain value in the parameter's own range, not a normalised one.
    double value;
} clap_event_param_value_t;

typedef struct clap_event_param_gesture
{
    clap_event_header_t header;
    // Gesture begin and gesture end share this struct and differ only in header.type.
    clap_id param_id;
} clap_event_param_gesture_t;

typedef struct clap_input_events
{
    // ctx belongs to whoever owns the list; callers pass the table itself back into size and get.
    void* ctx;
    uint32_t (CLAP_ABI* size) (const struct clap_input_events* list);
    // get returns the event at an index below size(); splitBlockAtEvents and flushParameters both
    // skip a null result.
    const clap_event_header_t* (CLAP_ABI* get) (const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
    void* ctx;
    // try_push returns false when the host does not take the event.
    bool (CLAP_ABI* try_push) (const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

/* Audio buffers and the process call */

typedef struct clap_audio_buffer
{
    // One pointer per channel, for 32-bit or 64-bit samples; this wrapper reads and writes data32
    // only and skips a null channel pointer.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // One bit per channel, set when that channel holds a single value throughout; processRange
    // sets it to 0, so no output channel is claimed constant.
    uint64_t constant_mask;
} clap_audio_buffer_t;

// Only passed through by pointer here.
struct clap_event_transport;

enum
{
    // The results process can return; ClapPlugin::process returns only ERROR or CONTINUE.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};
typedef int32_t clap_process_status;

typedef struct clap_process
{
    int64_t steady_time;
    // Samples in this call; every audio buffer holds at least this many per channel.
    uint32_t frames_count;
    const struct clap_event_transport* transport;
    // processRange reads audio_inputs[0] as the main input and audio_inputs[1] as the sidechain,
    // and writes audio_outputs[0] only.
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    // in_events holds this block's incoming events; out_events takes the events the plug-in sends
    // back during process.
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

/* Host */

typedef struct clap_host
{
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns the host's table for an extension id, or null; init asks it for params, latency and
    // timer support.
    const void* (CLAP_ABI* get_extension) (const struct clap_host* host, const char* extension_id);
    // Asks the host to deactivate and reactivate the plug-in; onMainThread uses it to report a
    // latency change.
    void (CLAP_ABI* request_restart) (const struct clap_host* host);
    void (CLAP_ABI* request_process) (const struct clap_host* host);
    // Asks the host to call on_main_thread soon; noteLatencyFromAudioThread calls it from the
    // audio thread.
    void (CLAP_ABI* request_callback) (const struct clap_host* host);
} clap_host_t;

/* Plug-in */

typedef struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    // id is what create_plugin compares against the id the host passes in.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // A null-terminated array of feature tag strings.
    const char* const* features;
} clap_plugin_descriptor_t;

typedef struct clap_plugin
{
    const clap_plugin_descriptor_t* desc;
    // The plug-in's private pointer; ClapPlugin sets it to itself.
    void* plugin_data;
    bool (CLAP_ABI* init) (const struct clap_plugin* plugin);
    void (CLAP_ABI* destroy) (const struct clap_plugin* plugin);
    // Sets the sample rate and the frame range that later process calls stay within; ClapPlugin
    // sizes its buffers from the maximum alone.
    bool (CLAP_ABI* activate) (const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                               uint32_t max_frames_count);
    void (CLAP_ABI* deactivate) (const struct clap_plugin* plugin);
    bool (CLAP_ABI* start_processing) (const struct clap_plugin* plugin);
    void (CLAP_ABI* stop_processing) (const struct clap_plugin* plugin);
    void (CLAP_ABI* reset) (const struct clap_plugin* plugin);
    // Runs one block on the audio thread, between start_processing and stop_processing.
    clap_process_status (CLAP_ABI* process) (const struct clap_plugin* plugin, const clap_process_t* process);
    const void* (CLAP_ABI* get_extension) (const struct clap_plugin* plugin, const char* id);
    // The host's answer to request_callback, run on the main thread.
    void (CLAP_ABI* on_main_thread) (const struct clap_plugin* plugin);
} clap_plugin_t;

/* Entry and factory */

typedef struct clap_plugin_entry
{
    clap_version_t clap_version;
    // init receives the plug-in file's path before any get_factory call; deinit undoes it.
    bool (CLAP_ABI* init) (const char* plugin_path);
    void (CLAP_ABI* deinit) (void);
    const void* (CLAP_ABI* get_factory) (const char* factory_id);
} clap_plugin_entry_t;

// The one symbol a host looks up in the plug-in's shared library.
CLAP_EXPORT extern const clap_plugin_entry_t clap_entry;

#define CLAP_PLUGIN_FACTORY_ID "clap.plugin-factory"

typedef struct clap_plugin_factory
{
    // Descriptor indices run from 0 to count - 1; create_plugin returns null for an id it does not
    // make.
    uint32_t (CLAP_ABI* get_plugin_count) (const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (CLAP_ABI* get_plugin_descriptor) (const struct clap_plugin_factory* factory,
                                                                       uint32_t index);
    const clap_plugin_t* (CLAP_ABI* create_plugin) (const struct clap_plugin_factory* factory, const clap_host_t* host,
                                                    const char* plugin_id);
} clap_plugin_factory_t;

/* Streams */

typedef struct clap_istream
{
    void* ctx;
    // read returns the number of bytes read, 0 at end of stream, or a negative value on error;
    // write counts written bytes the same way.
    int64_t (CLAP_ABI* read) (const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_ostream
{
    void* ctx;
    int64_t (CLAP_ABI* write) (const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

/* Extension "clap.params" */

#define CLAP_EXT_PARAMS "clap.params"

enum
{
    // Parameter flags; getInfo always sets AUTOMATABLE and adds STEPPED for discrete or boolean
    // parameters.
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
    CLAP_PARAM_IS_ENUM = 1 << 16,
};
typedef uint32_t clap_param_info_flags;

typedef struct clap_param_info
{
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    // Minimum, maximum and default are all plain values.
    double min_value;
    double max_value;
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
    bool (CLAP_ABI* get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (CLAP_ABI* get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // value_to_text writes into out_buffer at most out_buffer_capacity bytes, terminator included.
    bool (CLAP_ABI* value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                                    uint32_t out_buffer_capacity);
    bool (CLAP_ABI* text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                                    double* out_value);
    // flush exchanges parameter events while no process call is running.
    void (CLAP_ABI* flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

enum
{
    // Tells the host what to read again; loadState asks for values only.
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
typedef uint32_t clap_param_rescan_flags;

enum
{
    CLAP_PARAM_CLEAR_ALL = 1 << 0,
    CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,
    CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};
typedef uint32_t clap_param_clear_flags;

typedef struct clap_host_params
{
    void (CLAP_ABI* rescan) (const clap_host_t* host, clap_param_rescan_flags flags);
    void (CLAP_ABI* clear) (const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
    // Asks the host to call flush or process soon; each editor change triggers one.
    void (CLAP_ABI* request_flush) (const clap_host_t* host);
} clap_host_params_t;

/* Extension "clap.state" */

#define CLAP_EXT_STATE "clap.state"

typedef struct clap_plugin_state
{
    // save writes the whole state to the stream, and load reads a whole state back.
    bool (CLAP_ABI* save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (CLAP_ABI* load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

/* Extension "clap.audio-ports" */

#define CLAP_EXT_AUDIO_PORTS "clap.audio-ports"
#define CLAP_PORT_MONO "mono"
#define CLAP_PORT_STEREO "stereo"

enum
{
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

typedef struct clap_audio_port_info
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // The port whose buffer this one may share for in-place processing, or CLAP_INVALID_ID.
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports
{
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin, bool is_input);
    bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

/* Extension "clap.audio-ports-config" */

#define CLAP_EXT_AUDIO_PORTS_CONFIG "clap.audio-ports-config"

typedef struct clap_audio_ports_config
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config
{
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
    bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    // select picks a configuration by id; ClapPlugin refuses while activated.
    bool (CLAP_ABI* select) (const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

/* Extension "clap.latency" */

#define CLAP_EXT_LATENCY "clap.latency"

typedef struct clap_plugin_latency
{
    // Latency in samples.
    uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency
{
    // Tells the host the latency changed; activate calls it only when the value differs from the
    // last one reported.
    void (CLAP_ABI* changed) (const clap_host_t* host);
} clap_host_latency_t;

/* Extension "clap.tail" */

#define CLAP_EXT_TAIL "clap.tail"

typedef struct clap_plugin_tail
{
    // Tail length in samples.
    uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
} clap_plugin_tail_t;

/* Extension "clap.render" */

#define CLAP_EXT_RENDER "clap.render"

enum
{
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render
{
    bool (CLAP_ABI* has_hard_realtime_requirement) (const clap_plugin_t* plugin);
    // Switches between realtime and offline rendering; ClapPlugin passes the choice on to the
    // processor as its non-realtime setting.
    bool (CLAP_ABI* set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

/* Extension "clap.track-info/1" (stable since 1.2; hosts built on the draft ask for the older id) */

#define CLAP_EXT_TRACK_INFO "clap.track-info/1"
// An older id that findExtension maps to the same table as CLAP_EXT_TRACK_INFO.
#define CLAP_EXT_TRACK_INFO_COMPAT "clap.track-info.draft/1"

typedef struct clap_plugin_track_info
{
    void (CLAP_ABI* changed) (const clap_plugin_t* plugin);
} clap_plugin_track_info_t;

/* Extension "clap.note-ports" */

#define CLAP_EXT_NOTE_PORTS "clap.note-ports"

typedef struct clap_note_port_info
{
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports
{
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin, bool is_input);
    bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

/* Extension "clap.note-name" */

#define CLAP_EXT_NOTE_NAME "clap.note-name"

typedef struct clap_note_name
{
    char name[CLAP_NAME_SIZE];
    int16_t port;
    int16_t key;
    int16_t channel;
} clap_note_name_t;

typedef struct clap_plugin_note_name
{
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
    bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, clap_note_name_t* note_name);
} clap_plugin_note_name_t;

/* Extension "clap.timer-support" */

#define CLAP_EXT_TIMER_SUPPORT "clap.timer-support"

typedef struct clap_plugin_timer_support
{
    // Called for each timer the plug-in registered, with that timer's id.
    void (CLAP_ABI* on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support
{
    // register_timer writes the new id through timer_id; createEditor asks for a 10 ms period.
    bool (CLAP_ABI* register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (CLAP_ABI* unregister_timer) (const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

/* Extension "clap.gui" */

#define CLAP_EXT_GUI "clap.gui"
#define CLAP_WINDOW_API_X11 "x11"

// An X11 window id.
typedef unsigned long clap_xwnd;

typedef struct clap_window
{
    const char* api;
    // api names which member holds the handle, for example x11 when api is "x11".
    union
    {
        void* cocoa;
        clap_xwnd x11;
        void* win32;
        void* ptr;
    };
} clap_window_t;

typedef struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

typedef struct clap_plugin_gui
{
    bool (CLAP_ABI* is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (CLAP_ABI* get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    // create builds the editor, then set_parent embeds it and show makes it visible.
    bool (CLAP_ABI* create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (CLAP_ABI* destroy) (const clap_plugin_t* plugin);
    bool (CLAP_ABI* set_scale) (const clap_plugin_t* plugin, double scale);
    bool (CLAP_ABI* get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (CLAP_ABI* can_resize) (const clap_plugin_t* plugin);
    bool (CLAP_ABI* get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool (CLAP_ABI* adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (CLAP_ABI* set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (CLAP_ABI* set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    bool (CLAP_ABI* set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (CLAP_ABI* suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (CLAP_ABI* show) (const clap_plugin_t* plugin);
    bool (CLAP_ABI* hide) (const clap_plugin_t* plugin);
} clap_plugin_gui_t;

#ifdef __cplusplus
}
#endif
