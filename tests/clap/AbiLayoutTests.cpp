/*
 * Pins the sizes, field offsets and event-type constants of the CLAP structs declared in
 * ClapAbi.h, so that a host and this plug-in read every field at the same byte. Each test holds
 * only assertions, and a failure names the struct and field that drifted.
 */
#include "ClapAbi.h"

#include <gtest/gtest.h>

#include <cstddef>

// The byte layouts of the hand-written CLAP structs on x86-64 Linux, worked out by hand from the ABI's
// field lists and the platform's alignment rules; a field moved or retyped shows up here.
TEST (ClapAbiLayout, EventsMatchTheAbi)
{
    // Offsets 4, 8, 10 and 12 give 4-, 4-, 2-, 2- and 4-byte fields in turn: 4 + 4 + 2 + 2 + 4 =
    // 16.
    EXPECT_EQ (sizeof (clap_event_header_t), 16u);
    EXPECT_EQ (offsetof (clap_event_header_t, time), 4u);
    EXPECT_EQ (offsetof (clap_event_header_t, space_id), 8u);
    EXPECT_EQ (offsetof (clap_event_header_t, type), 10u);
    EXPECT_EQ (offsetof (clap_event_header_t, flags), 12u);

    EXPECT_EQ (sizeof (clap_event_param_value_t), 56u);
    // param_id ends at 20, and padding lifts the 8-byte cookie to 24.
    EXPECT_EQ (offsetof (clap_event_param_value_t, param_id), 16u);
    EXPECT_EQ (offsetof (clap_event_param_value_t, cookie), 24u);
    EXPECT_EQ (offsetof (clap_event_param_value_t, note_id), 32u);
    EXPECT_EQ (offsetof (clap_event_param_value_t, key), 40u);
    EXPECT_EQ (offsetof (clap_event_param_value_t, value), 48u);

    // 16-byte header plus 4 bytes; any 8-byte-aligned member would have rounded the size up to 24.
    EXPECT_EQ (sizeof (clap_event_param_gesture_t), 20u);
    // The type constants are checked too, since they cross the ABI as plain numbers.
    EXPECT_EQ (CLAP_EVENT_PARAM_VALUE, 5);
    EXPECT_EQ (CLAP_EVENT_PARAM_GESTURE_BEGIN, 7);
    EXPECT_EQ (CLAP_EVENT_PARAM_GESTURE_END, 8);
}

TEST (ClapAbiLayout, CoreStructsMatchTheAbi)
{
    EXPECT_EQ (sizeof (clap_plugin_entry_t), 40u);
    EXPECT_EQ (offsetof (clap_plugin_entry_t, init), 16u);
    EXPECT_EQ (sizeof (clap_plugin_descriptor_t), 88u);
    EXPECT_EQ (offsetof (clap_plugin_descriptor_t, features), 80u);
    EXPECT_EQ (sizeof (clap_host_t), 88u);
    EXPECT_EQ (offsetof (clap_host_t, get_extension), 56u);
    EXPECT_EQ (sizeof (clap_plugin_t), 96u);
    // Function pointers take 8 bytes here, so process at 72 and on_main_thread at 88 are two slots
    // apart.
    EXPECT_EQ (offsetof (clap_plugin_t, process), 72u);
    EXPECT_EQ (offsetof (clap_plugin_t, on_main_thread), 88u);

    EXPECT_EQ (sizeof (clap_audio_buffer_t), 32u);
    EXPECT_EQ (offsetof (clap_audio_buffer_t, constant_mask), 24u);
    // 64 bytes is eight 8-byte slots, and out_events at 56 fills the last one.
    EXPECT_EQ (sizeof (clap_process_t), 64u);
    EXPECT_EQ (offsetof (clap_process_t, transport), 16u);
    EXPECT_EQ (offsetof (clap_process_t, audio_inputs_count), 40u);
    EXPECT_EQ (offsetof (clap_process_t, out_events), 56u);
}

TEST (ClapAbiLayout, ExtensionStructsMatchTheAbi)
{
    // name at 16, module at 272 and min_value at 1296 leave spans of 256 and 1024 bytes between
    // them.
    EXPECT_EQ (sizeof (clap_param_info_t), 1320u);
    EXPECT_EQ (offsetof (clap_param_info_t, name), 16u);
    EXPECT_EQ (offsetof (clap_param_info_t, module), 272u);
    EXPECT_EQ (offsetof (clap_param_info_t, min_value), 1296u);

    EXPECT_EQ (sizeof (clap_audio_port_info_t), 288u);
    EXPECT_EQ (offsetof (clap_audio_port_info_t, port_type), 272u);
    EXPECT_EQ (offsetof (clap_audio_port_info_t, in_place_pair), 280u);

    EXPECT_EQ (sizeof (clap_audio_ports_config_t), 304u);
    EXPECT_EQ (offsetof (clap_audio_ports_config_t, has_main_input), 268u);
    EXPECT_EQ (offsetof (clap_audio_ports_config_t, main_input_port_type), 280u);
    EXPECT_EQ (offsetof (clap_audio_ports_config_t, main_output_port_type), 296u);

    EXPECT_EQ (sizeof (clap_window_t), 16u);
    EXPECT_EQ (offsetof (clap_window_t, x11), 8u);
    EXPECT_EQ (sizeof (clap_gui_resize_hints_t), 12u);
    // The GUI extension is a table of function pointers; measuring it in pointer sizes fixes its
    // count at 15 entries on any pointer width.
    EXPECT_EQ (sizeof (clap_plugin_gui_t), 15 * sizeof (void*));
    // A struct's size is a multiple of its alignment, so 268 rules out members aligned to more
    // than 4 bytes and 262 rules out any aligned to more than 2.
    EXPECT_EQ (sizeof (clap_note_port_info_t), 268u);
    EXPECT_EQ (sizeof (clap_note_name_t), 262u);
}
