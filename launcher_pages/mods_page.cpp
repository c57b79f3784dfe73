// The Mods screen: packages that failed to load, the Features tab (grouped,
// searchable features with badges, files, validation notes and options) and
// the Installed packages tab (enable, roll back, remove, package options);
// and the checks PLAY runs before a game starts with mods. Every provider
// call goes through the launcher's mod access layer (counts bounded, records
// sealed, texts copied at once, exceptions caught); none runs while the mod
// job is busy, when the frame shows only its overlay.
#include <imgui.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "launcher/bios_flow.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/mod_access.h"
#include "launcher/mod_job.h"
#include "launcher/page_support.h"
#include "launcher/zel_text.h"
#include "launcher_pages/file_url.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/mod_lists.h"
#include "launcher_pages/mod_status.h"
#include "launcher_pages/page_helpers.h"
#include "platform/imgui_compat.h"

using namespace pages;

namespace {

// The option field being edited (one at a time in the whole process).
ImGuiID g_text_id = 0;
// Working copy of the text field, kept between frames. An option's record is read again on each
// frame it is drawn, so half-typed text would be overwritten by the stored value if it were not
// held here. It holds 127 bytes and the terminator.
char g_text[128];
// Which field g_integer belongs to; 0 means that no integer is being edited and the number in
// g_integer is left over.
ImGuiID g_integer_id = 0;
long long g_integer = 0;
// Raised by the Remove button in package_detail and lowered by remove_modal, which opens the
// dialog later in the same frame.
bool g_remove_open = false;
// What the dialog is about, copied at the click. The confirmation comes on a later frame, when the
// package records that were on screen at the click are gone.
std::string g_remove_package, g_remove_version, g_remove_name;

void set_status(launcher_context *ctx, const std::string &text) { zel_copy(ctx->status, text.c_str()); }

void report_failure(launcher_context *ctx) { zel_mods_report_error(ctx); }

// Runs the BIOS check again where the host verifies it, since the result may depend on the mods.
// Installing and removing a package call this on success; toggles, option writes, version choices
// and clearing a file call it after a refusal too.
void after_change(launcher_context *ctx) {
    if (zel_bios_host_verifies(ctx)) verify_bios(ctx);
}

// Shows help for the item drawn just before the call, so it must follow that item directly. The
// flag lets the tooltip appear over disabled widgets too, which is how a read-only option still
// explains itself.
void help_tooltip(const char *help) {
    if (help && help[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ui::SetTooltip("%s", help);
}

// One link: a web address opens on a click; any other stays plain text
// with the address in its tooltip (a manifest's address never reaches the
// system opener unless it is a web page).
void link(const ThemePalette *palette, const char *text, const char *address) {
    // The address is checked here, before drawing, so the opener sits behind the test. A null
    // address fails the test and is drawn as plain text without a tooltip.
    if (zel_is_web_address(address)) {
        if (imgui_compat::TextLink(text, colour(palette, THEME_ACCENT))) zel_open_url(address);
        ui_probe_report("link", text);
    } else {
        ui::TextColored(colour(palette, THEME_TEXT), "%s", text);
    }
    if (ImGui::IsItemHovered() && address && address[0]) ui::SetTooltip("%s", address);
}

// Draws nothing for an empty address. Both strings must be non-null, because their first
// characters are read without a check; an empty label becomes "Project page".
void source_line(const ThemePalette *palette, const char *label, const char *url) {
    if (!url[0]) return;
    ImGui::TextUnformatted("Source: ");
    ImGui::SameLine(0, 0);
    link(palette, label[0] ? label : tr("Project page"), url);
}

const ModBadge *badge_of(const ModFeature &f) { return zel_mod_badge(f.badge_kind); }

// ---- Option widgets ----

struct OptionTarget {
    // Both pointers are borrowed from the feature or package record being drawn, so a target must
    // not outlive that record.
    const char *package;
    const char *feature; // null: a package option
};

// Collects the choices by asking for index 0, 1, 2 and so on until the provider refuses one, as no
// count is passed in. ZEL_MOD_COUNT_LIMIT ends the loop for a provider that refuses none. With
// three choices, the fourth request (index 3) fails and three are returned.
std::vector<ModOptionChoice> choices_of(const ModProvider *p, const OptionTarget &t,
                                        const ModOption &o) {
    std::vector<ModOptionChoice> out;
    for (int i = 0; i < ZEL_MOD_COUNT_LIMIT; i++) {
        ModOptionChoice c;
        bool ok = t.feature ? zel_mod_get(p, &ModProvider::feature_option_choice, &c, t.package,
                                          t.feature, o.id, i)
                            : zel_mod_get(p, &ModProvider::package_option_choice, &c, t.package,
                                          o.id, i);
        if (!ok) break;
        out.push_back(c);
    }
    return out;
}

// Sends the value as text through the feature or the package call, depending on whether the target
// names a feature. The option record `o` is not updated; the widget shows the provider's new value
// when the record is next read.
void write_option(launcher_context *ctx, const OptionTarget &t, const ModOption &o,
                  const char *value) {
    const ModProvider *p = ctx->mod_provider;
    bool ok = t.feature ? zel_mod_act(p, &ModProvider::set_feature_option, t.package, t.feature,
                                      o.id, value)
                        : zel_mod_act(p, &ModProvider::set_package_option, t.package, o.id, value);
    if (!ok) report_failure(ctx);
    after_change(ctx);
}

// Draws one option as a label and a widget suited to its kind, and writes a change back through
// write_option. Check boxes and choices write at once; number and text fields keep their edit in
// the globals above and write when the field is left after an edit.
void option_widget(launcher_context *ctx, const ThemePalette *palette, const ModOption &o,
                   const OptionTarget &t) {
    const ModProvider *p = ctx->mod_provider;
    // The widgets below share fixed labels such as "##boolean", so the option's id is what keeps
    // them apart. Two options with the same id in one list would share their ImGui state.
    ImGui::PushID(o.id);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(o.label[0] ? o.label : o.id);
    help_tooltip(o.help);
    ImGui::SameLine();
    // Must be closed by EndDisabled on the way out whichever kind is drawn, so the cases leave
    // with break and not with return.
    ImGui::BeginDisabled(o.read_only != 0);
    switch (o.kind) {
    case MOD_OPTION_BOOLEAN: {
        // Just the exact text "true" counts as on; "1" or "True" shows an empty box, and a click
        // then writes "true".
        bool on = strcmp(o.value, "true") == 0;
        if (ui::Checkbox("##boolean", &on)) write_option(ctx, t, o, on ? "true" : "false");
        break;
    }
    case MOD_OPTION_CHOICE: {
        std::vector<ModOptionChoice> choices = choices_of(p, t, o);
        // A stored value that matches none of the choices is shown as it is, so the user can see
        // what is set although the list does not offer it.
        const char *preview = o.value;
        for (const ModOptionChoice &c : choices)
            if (strcmp(c.value, o.value) == 0) preview = c.label;
        std::string shown = preview; // the records live only this frame
        ImGui::SetNextItemWidth(240);
        if (ui::BeginCombo("##choice", shown.c_str())) {
            for (size_t i = 0; i < choices.size(); i++) {
                ImGui::PushID((int)i);
                bool selected = strcmp(choices[i].value, o.value) == 0;
                // The choices were copied before the combo was drawn, so writing an option inside
                // this loop does not disturb the iteration. A choice without a label is listed by
                // its value.
                if (ui::Selectable(choices[i].label[0] ? choices[i].label : choices[i].value, selected))
                    write_option(ctx, t, o, choices[i].value);
                ImGui::PopID();
            }
            ui::EndCombo();
        }
        break;
    }
    case MOD_OPTION_INTEGER: {
        // Taken inside the PushID scope, so it equals the id ImGui gives the field below and
        // differs between options with different ids.
        ImGuiID id = ImGui::GetID("##integer");
        // Stays 0 when the stored text does not begin with a number.
        long long stored = 0;
        sscanf(o.value, "%lld", &stored);
        // While this field is being edited the widget works on g_integer, otherwise on the value
        // just parsed. If the provider holds "5" and the user has typed 12, `stored` is 5 again on
        // the next frame and g_integer keeps the 12.
        long long *value = g_integer_id == id ? &g_integer : &stored;
        ImGui::SetNextItemWidth(180);
        ImGui::InputScalar("##integer", ImGuiDataType_S64, value);
        char shown[32];
        // Formatted after the widget has run, so it holds this frame's number. It is also the text
        // written when the edit ends, after the field has given up g_integer_id.
        snprintf(shown, sizeof shown, "%lld", *value);
        ui_probe_report("input", "##integer", shown);
        // First frame of an edit: claim the shared slot and carry over the number, which until now
        // lived in the local `stored`.
        if (ImGui::IsItemActive() && g_integer_id != id) {
            g_integer_id = id;
            g_integer = *value;
        }
        // The id test makes sure that g_integer was this field's number. Leaving the field without
        // an edit frees the slot and writes nothing.
        if (ImGui::IsItemDeactivated() && g_integer_id == id) {
            g_integer_id = 0;
            if (ImGui::IsItemDeactivatedAfterEdit()) write_option(ctx, t, o, shown);
        }
        break;
    }
    case MOD_OPTION_TEXT: {
        ImGuiID id = ImGui::GetID("##text");
        // Same size as g_text, because the widget is given sizeof g_text as the capacity of
        // whichever buffer it uses.
        char local[sizeof g_text];
        // The edit buffer holds what fits of the value.
        snprintf(local, sizeof local, "%.*s", (int)sizeof local - 1, o.value);
        char *buffer = g_text_id == id ? g_text : local;
        ImGui::SetNextItemWidth(240);
        ui::InputText("##text", buffer, sizeof g_text);
        // On activation `buffer` is still the local copy, so the print below does not overlap its
        // own source. From the next frame on, the widget edits g_text directly.
        if (ImGui::IsItemActive() && g_text_id != id) {
            g_text_id = id;
            snprintf(g_text, sizeof g_text, "%s", buffer);
        }
        // Writing just after a real edit matters for values longer than 127 bytes: clicking into
        // such a field and out again leaves the full stored value alone instead of replacing it
        // with the shortened text.
        if (ImGui::IsItemDeactivated() && g_text_id == id) {
            g_text_id = 0;
            if (ImGui::IsItemDeactivatedAfterEdit()) write_option(ctx, t, o, g_text);
        }
        break;
    }
    default: // a kind this launcher does not know: its value, read-only
        ui::TextColored(colour(palette, THEME_MUTED), "%s", o.value);
    }
    ImGui::EndDisabled();
    // The same help again, this time for the widget; the earlier call covered the label.
    help_tooltip(o.help);
    ImGui::PopID();
}

// The options under their section headings ("Configuration" for none);
// `search` filters (package options only).
void option_list(launcher_context *ctx, const ThemePalette *palette, const OptionTarget &t,
                 int count, const char *search) {
    const ModProvider *p = ctx->mod_provider;
    // An empty section is a real one, so "" cannot stand for "none yet": an option without a
    // section would then get no "Configuration" heading when it comes first.
    std::string section = "\x01"; // no section drawn yet
    for (int i = 0; i < zel_mod_record_count(count); i++) {
        ModOption o;
        bool ok = t.feature ? zel_mod_get(p, &ModProvider::get_feature_option, &o, t.package,
                                          t.feature, i)
                            : zel_mod_get(p, &ModProvider::get_package_option, &o, t.package, i);
        // A record that cannot be read is passed over and the following ones are still drawn. The
        // filter runs before the heading is drawn, so a section whose options are all filtered out
        // leaves no empty heading.
        if (!ok || (search && !zel_mod_option_matches(o, search))) continue;
        // Headings follow changes between neighbours: sections "", "", "Video" give
        // "Configuration" once and then "Video". Options of one section must be adjacent, or its
        // heading is drawn again.
        if (section != o.section) {
            section = o.section;
            ImGui::Spacing();
            ui::TextColored(colour(palette, THEME_HIGHLIGHT), "%s",
                            section.empty() ? tr("Configuration") : section.c_str());
            ImGui::Separator();
        }
        option_widget(ctx, palette, o, t);
    }
}

// ---- Features tab ----

void install_button(launcher_context *ctx) {
    const ModProvider *p = ctx->mod_provider;
    std::string extension = p->package_extension && p->package_extension[0] ? p->package_extension
                                                                             : ".rezoro";
    std::string description = p->package_description && p->package_description[0]
                                  ? p->package_description
                                  : "Quenthral mod package (.rezoro)";
    char label[128];
    snprintf(label, sizeof label, "Install %s", extension.c_str());
    if (!ui::Button(label)) return;
    // The callback keeps the ctx pointer, which must stay valid until the picker has answered. It
    // reads ctx->mod_provider when it runs instead of keeping `p`.
    zel_pick_file(ctx, "Install Mod Package", {"*" + extension}, description.c_str(),
                  [ctx](const char *path) {
                      // No path means that nothing was chosen; the status and the mods stay as
                      // they were.
                      if (!path) return;
                      if (zel_mod_act(ctx->mod_provider, &ModProvider::install_package, path)) {
                          set_status(ctx, std::string(zel_file_name_part(path)) + " installed.");
                          after_change(ctx);
                      } else {
                          report_failure(ctx);
                      }
                  });
}

// Both tabs edit the same ctx->mods.search, so a search typed in one is still active after
// switching to the other.
void search_field(launcher_context *ctx, const char *hint) {
    ImGui::SetNextItemWidth(300);
    ImGui::InputTextWithHint("##mod_search", hint, ctx->mods.search, sizeof ctx->mods.search);
    ui_probe_report("input", "##mod_search", ctx->mods.search);
}

// Draws one feature in the left-hand list: check box, warning mark, badge and a two-line
// selectable with the name above the package and version. The check box enables or disables the
// feature, while a click on the text selects it for the detail pane.
void feature_row(launcher_context *ctx, const ThemePalette *palette, const ModFeatureEntry &e) {
    const ModFeature &f = e.feature;
    // The provider's index, not the row number, serves as the ImGui id and as the selection, so a
    // row keeps its identity while the search hides others.
    ImGui::PushID(e.index);
    bool on = f.enabled != 0;
    if (ui::Checkbox("##enabled", &on)) {
        // Own copies of the ids, used for the toggle and for the file picking after it, so neither
        // call depends on the record.
        std::string package = f.package_id, feature = f.feature_id;
        if (!zel_mod_act(ctx->mod_provider, &ModProvider::set_feature_enabled, package.c_str(),
                         feature.c_str(), on ? 1 : 0)) {
            report_failure(ctx);
        } else if (on) {
            // A feature that was just switched on may need files, so the picking starts at index
            // 0. It is not reached when the provider refused the change or the feature was
            // switched off.
            zel_mod_file_pick_next(ctx, package.c_str(), feature.c_str(), 0);
        }
        after_change(ctx);
    }
    if (ImGui::IsItemHovered())
        ui::SetTooltip("%s %s", tr(f.enabled ? "Disable" : "Enable"), f.feature_name);
    if (f.warning_flag) {
        ImGui::SameLine();
        ui::TextColored(colour(palette, THEME_WARNING), "%s", "!");
        if (ImGui::IsItemHovered() && f.warning[0]) ui::SetTooltip("%s", f.warning);
    }
    if (const ModBadge *badge = badge_of(f)) {
        ImGui::SameLine();
        ui::TextColored(colour(palette, badge->colour), "%s", badge->short_label);
        if (ImGui::IsItemHovered())
            ui::SetTooltip("%s\n%s", tr(badge->long_label), tr(badge->explanation));
    }
    ImGui::SameLine();
    char text[400];
    snprintf(text, sizeof text, "%s\n%s%s%s", f.feature_name,
             f.package_name[0] ? f.package_name : f.package_id, f.package_version[0] ? "  " : "",
             f.package_version);
    if (ui::Selectable(text, ctx->mods.selected_feature == e.index, 0, ImVec2(0, 44)))
        ctx->mods.selected_feature = e.index;
    ImGui::PopID();
}

// Lists the files and folders a feature asks for, with their state and the buttons to choose,
// clear or open them. All three provider operations must be present; without one of them the
// section is left out.
void files_section(launcher_context *ctx, const ThemePalette *palette, const ModFeature &f) {
    const ModProvider *p = ctx->mod_provider;
    if (!p->file_count || !p->get_file || !p->set_file) return;
    int count = zel_mod_count(p, &ModProvider::file_count, f.package_id, f.feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ui::TextColored(colour(palette, THEME_HIGHLIGHT), "%s", tr("Files"));
    ImGui::Separator();
    for (int i = 0; i < count; i++) {
        ModFileRequirement r;
        // Skipping happens before PushID, so the push and the PopID at the end of the loop stay
        // paired. The id is needed because several requirements show buttons with the same text.
        if (!zel_mod_get(p, &ModProvider::get_file, &r, f.package_id, f.feature_id, i)) continue;
        ImGui::PushID(i);
        ImGui::Text("%s%s", r.display_name[0] ? r.display_name : r.id,
                    r.required ? "" : tr(" (optional)"));
        if (r.help[0]) wrapped_text(palette, THEME_MUTED, r.help);
        // Satisfied is the accent colour. Unsatisfied is a warning if the file is required or a
        // path is set, so an optional file with a bad path still stands out; an optional file that
        // was not chosen is muted.
        int role = r.satisfied ? THEME_ACCENT : (r.required || r.path[0]) ? THEME_WARNING : THEME_MUTED;
        ui::TextColored(colour(palette, role), "%s", r.state[0] ? r.state : tr("Not selected"));
        if (r.path[0]) {
            ImGui::SameLine();
            ImGui::TextUnformatted(zel_file_name_part(r.path));
            if (ImGui::IsItemHovered()) ui::SetTooltip("%s", r.path);
        }
        bool folder = zel_mod_requirement_is_folder(r);
        const char *pick = folder ? (r.path[0] ? "Change folder" : "Select folder")
                                  : (r.path[0] ? "Change file" : "Select file");
        if (ui::Button(tr(pick)))
            zel_mod_file_pick(ctx, f.package_id, f.feature_id, r,
                              [ctx](const char *, bool) { after_change(ctx); });
        // Only an optional selection can be cleared; a required one can just be changed. Clearing
        // is set_file with an empty path.
        if (!r.required && r.path[0]) {
            ImGui::SameLine();
            if (ui::Button(tr("Clear selection"))) {
                if (zel_mod_act(p, &ModProvider::set_file, f.package_id, f.feature_id, r.id, "")) {
                    char text[256];
                    snprintf(text, sizeof text, "%s selection cleared. Changes apply on PLAY.",
                             r.display_name);
                    set_status(ctx, text);
                } else {
                    report_failure(ctx);
                }
                after_change(ctx);
            }
        }
        // `r` was read at the top of the loop, so after a clear in this frame the row still shows
        // the old path; the next frame reads the new state.
        if (folder && r.path[0]) {
            ImGui::SameLine();
            if (ui::Button(tr("Open folder"))) {
                std::string url;
                char text[1200];
                if (!folder_to_file_url(r.path, &url))
                    snprintf(text, sizeof text, "Could not open folder: %s", url.c_str());
                else if (zel_open_url(url.c_str()))
                    snprintf(text, sizeof text, "%s opened.", r.display_name);
                else
                    snprintf(text, sizeof text, "%s", "The system folder opener failed.");
                set_status(ctx, text);
            }
        }
        ImGui::PopID();
    }
}

// Shows the feature's own warning first, which needs nothing from the provider, and then the
// provider's notes if it offers both validation operations.
void validation_section(launcher_context *ctx, const ThemePalette *palette, const ModFeature &f) {
    if (f.warning[0]) wrapped_text(palette, THEME_WARNING, f.warning);
    const ModProvider *p = ctx->mod_provider;
    if (!p->validation_count || !p->get_validation) return;
    int count = zel_mod_count(p, &ModProvider::validation_count, f.package_id, f.feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ui::TextColored(colour(palette, THEME_HIGHLIGHT), "%s", tr("Validation"));
    for (int i = 0; i < count; i++) {
        ModValidationNote n;
        if (!zel_mod_get(p, &ModProvider::get_validation, &n, f.package_id, f.feature_id, i))
            continue;
        wrapped_text(palette, THEME_TEXT, n.message);
        if (n.resource[0]) ui::TextColored(colour(palette, THEME_MUTED), "Resource: %s", n.resource);
        // The separator appears when both names are set: "a" and "b" give "a / b", while "b" alone
        // is printed without a slash.
        if (n.related[0][0] || n.related[1][0])
            ui::TextColored(colour(palette, THEME_MUTED), "Also involved: %s%s%s", n.related[0],
                            n.related[0][0] && n.related[1][0] ? " / " : "", n.related[1]);
    }
}

// Fills the right-hand pane for the selected feature: who made it and where it comes from, then
// its files, validation notes and options. The record must live until the call returns, as the
// option target points into it.
void feature_detail(launcher_context *ctx, const ThemePalette *palette, const ModFeature &f) {
    ui::TextColored(colour(palette, THEME_ACCENT), "%s", f.feature_name);
    if (const ModBadge *badge = badge_of(f)) {
        ImGui::SameLine();
        ui::TextColored(colour(palette, badge->colour), "%s", tr(badge->long_label));
    }
    if (f.group_name[0]) ui::TextColored(colour(palette, THEME_MUTED), "%s", f.group_name);
    ImGui::Text("%s %s%s%s", tr("From"), f.package_name[0] ? f.package_name : f.package_id,
                f.package_version[0] ? " " : "", f.package_version);
    zel_draw_author_line(f.author, f.author_links, ZEL_MOD_LINKS, palette);
    source_line(palette, f.source_label, f.source_url);
    if (const ModBadge *badge = badge_of(f)) wrapped_text(palette, badge->colour, tr(badge->explanation));
    if (f.description[0]) wrapped_text(palette, THEME_TEXT, f.description);
    // The button is offered while the feature is enabled, since its bindings show on the
    // Controller page only then. It just changes ctx->screen; the rest of this pane is still drawn
    // in the current frame.
    if (f.camera_feature) {
        ImGui::Spacing();
        ui::TextColored(colour(palette, THEME_HIGHLIGHT), "%s", tr("3D camera controls"));
        if (f.enabled) {
            wrapped_text(palette, THEME_MUTED,
                         "This mod adds live camera input. Review the current right-stick and "
                         "keyboard bindings before playing.");
            if (ui::Button(tr("Review Camera Bindings"))) ctx->screen = ZEL_SCREEN_CONTROLLER_CONFIG;
        } else {
            wrapped_text(palette, THEME_MUTED,
                         "Enable this feature to expose its camera bindings on the Controller page.");
        }
    }
    files_section(ctx, palette, f);
    validation_section(ctx, palette, f);
    // No search text is passed, so the search box, which narrows the feature list, does not hide
    // options here.
    option_list(ctx, palette, OptionTarget{f.package_id, f.feature_id}, f.option_count, nullptr);
}

void features_tab(launcher_context *ctx, const ThemePalette *palette) {
    install_button(ctx);
    ImGui::SameLine();
    if (ui::Button(tr("Disable all"))) mods_disable_all(ctx);
    tooltip("Disable every installed mod feature");
    ImGui::SameLine();
    search_field(ctx, "Search features, groups, packages...");
    if (ctx->status[0]) wrapped_text(palette, THEME_WARNING, ctx->status);

    int total = 0;
    // Read once per frame and used by both panes. A check box changed in feature_row alters the
    // provider, not this list, so the new state shows on the next frame.
    std::vector<ModFeatureEntry> listed =
        zel_mod_listed_features(ctx->mod_provider, ctx->mods.search, &total);
    std::vector<int> indexes;
    for (const ModFeatureEntry &e : listed) indexes.push_back(e.index);
    // Done before drawing, so that the list and the detail pane work with the same selection.
    ctx->mods.selected_feature = zel_mod_clamp_selection(ctx->mods.selected_feature, total, indexes);

    float height = ImGui::GetContentRegionAvail().y;
    // A lower limit for small windows: with 120 pixels left the panes are still 200 high.
    if (height < 200) height = 200;
    ImGui::BeginChild("##mod_feature_list", ImVec2(330, height), true);
    bool searching = ctx->mods.search[0] != 0;
    // The outer loop has no step of its own; the inner one moves `i` on. It passes at least one
    // entry, because the entry that named the group belongs to it, so the loop ends. Groups A, A,
    // B give two headers. Members of a group must be adjacent in the list.
    for (size_t i = 0; i < listed.size();) {
        std::string group = zel_mod_group_of(listed[i].feature);
        std::string header = group == "General" ? tr("General") : group;
        // Repeated on each frame of a search, so a group that the user had closed cannot hide its
        // matches.
        if (searching) ImGui::SetNextItemOpen(true);
        bool open = ImGui::CollapsingHeader((header + "##group").c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        // Runs through a closed group as well, drawing nothing, because `i` must still reach the
        // next group.
        for (; i < listed.size() && zel_mod_group_of(listed[i].feature) == group; i++)
            if (open) feature_row(ctx, palette, listed[i]);
    }
    // `total` tells the two cases apart: features exist but the search hides them, or there are
    // none.
    if (listed.empty())
        muted(palette, total > 0 ? "No matching features." : "No mod features installed.");
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("##mod_feature_detail", ImVec2(0, height), true);
    const ModFeatureEntry *selected = nullptr;
    for (const ModFeatureEntry &e : listed)
        if (e.index == ctx->mods.selected_feature) selected = &e;
    if (!selected)
        muted(palette, "Install or select a feature to configure it.");
    else
        feature_detail(ctx, palette, selected->feature);
    ImGui::EndChild();
}

// ---- Installed packages tab ----

void remove_modal(launcher_context *ctx) {
    const char *title = "Remove mod package?";
    if (g_remove_open) {
        ImGui::OpenPopup(title);
        g_remove_open = false;
    }
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Text("Remove %s %s from this installation?", g_remove_name.c_str(), g_remove_version.c_str());
    if (ui::Button("Cancel##remove", ImVec2(110, 0))) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ui::Button("Remove##remove", ImVec2(110, 0))) {
        if (zel_mod_act(ctx->mod_provider, &ModProvider::remove_package, g_remove_package.c_str(),
                        g_remove_version.c_str())) {
            // Moves the selection to the entry before: index 3 becomes 2, and 0 stays 0.
            // packages_tab fits the result to the new list on the next frame.
            if (ctx->mods.selected_package > 0) ctx->mods.selected_package--;
            after_change(ctx);
        } else {
            report_failure(ctx);
        }
        ImGui::CloseCurrentPopup();
    }
    ui::EndPopup();
}

// Fills the right-hand pane for the selected package. Enabling and removing appear only if the
// provider has those operations, and the version list needs at least two installed versions.
void package_detail(launcher_context *ctx, const ThemePalette *palette, const ModPackageEntry &e) {
    const ModProvider *p = ctx->mod_provider;
    const ModPackage &pk = e.package;
    ui::TextColored(colour(palette, THEME_ACCENT), "%s", pk.name[0] ? pk.name : pk.id);
    ImGui::SameLine();
    ui::TextColored(colour(palette, THEME_MUTED), "%s", pk.version);
    zel_draw_author_line(pk.author, pk.author_links, ZEL_MOD_LINKS, palette);
    if (pk.description[0]) wrapped_text(palette, THEME_TEXT, pk.description);
    source_line(palette, pk.source_label, pk.source_url);
    if (pk.license[0]) ImGui::Text("License: %s", pk.license);
    if (p->set_package_enabled) {
        bool on = pk.enabled != 0;
        if (ui::Checkbox(tr("Enabled"), &on)) {
            if (!zel_mod_act(p, &ModProvider::set_package_enabled, pk.id, on ? 1 : 0))
                report_failure(ctx);
            after_change(ctx);
        }
    }
    int versions = zel_mod_count(p, &ModProvider::version_count, pk.id);
    if (versions > 1) {
        // The names are gathered before the combo is drawn, so choosing a version inside it does
        // not change the list being walked. A version that cannot be read is left out.
        std::vector<std::string> names;
        for (int i = 0; i < versions; i++) {
            std::string v;
            if (zel_mod_get_version(p, pk.id, i, &v)) names.push_back(v);
        }
        ImGui::SetNextItemWidth(170);
        std::string current = pk.version;
        if (ui::BeginCombo("##mod_version", current.c_str())) {
            for (size_t i = 0; i < names.size(); i++) {
                ImGui::PushID((int)i);
                if (ui::Selectable(names[i].c_str(), names[i] == current)) {
                    if (!zel_mod_act(p, &ModProvider::select_version, pk.id, names[i].c_str()))
                        report_failure(ctx);
                    after_change(ctx);
                }
                ImGui::PopID();
            }
            ui::EndCombo();
        }
        if (ImGui::IsItemHovered()) ui::SetTooltip("%s", "Select an installed version (rollback)");
    }
    if (p->remove_package && pk.removable) {
        // Puts the button beside the version combo. With a single version there is no combo, and
        // the button starts its own line.
        if (versions > 1) ImGui::SameLine();
        // A click only notes the target; the provider is not asked to remove it until the dialog's
        // own Remove button is pressed.
        if (ui::Button(tr("Remove"))) {
            g_remove_open = true;
            g_remove_package = pk.id;
            g_remove_version = pk.version;
            g_remove_name = pk.name[0] ? pk.name : pk.id;
        }
    }
    // When the package itself matched the search its options are shown unfiltered; otherwise the
    // package is listed for its options, and the list is narrowed to those that match.
    option_list(ctx, palette, OptionTarget{pk.id, nullptr}, pk.option_count,
                e.own_match ? nullptr : ctx->mods.search);
}

void packages_tab(launcher_context *ctx, const ThemePalette *palette) {
    const ModProvider *p = ctx->mod_provider;
    install_button(ctx);
    ImGui::SameLine();
    search_field(ctx, "Search mods and options...");
    if (ctx->status[0]) wrapped_text(palette, THEME_WARNING, ctx->status);

    int total = 0;
    std::vector<ModPackageEntry> listed = zel_mod_listed_packages(p, ctx->mods.search, &total);
    std::vector<int> indexes;
    for (const ModPackageEntry &e : listed) indexes.push_back(e.index);
    // As on the Features tab, the selection is a provider index and is settled before either pane
    // is drawn.
    ctx->mods.selected_package = zel_mod_clamp_selection(ctx->mods.selected_package, total, indexes);

    float height = ImGui::GetContentRegionAvail().y;
    if (height < 200) height = 200;
    ImGui::BeginChild("##mod_list", ImVec2(330, height), true);
    for (const ModPackageEntry &e : listed) {
        const ModPackage &pk = e.package;
        ImGui::PushID(e.index);
        char text[320];
        // The enabled mark is printed only where packages can be switched as a whole; otherwise
        // the second line is just the version.
        if (p->set_package_enabled)
            snprintf(text, sizeof text, "%s\n%s  %s", pk.name[0] ? pk.name : pk.id, pk.version,
                     pk.enabled ? "[enabled]" : "[disabled]");
        else
            snprintf(text, sizeof text, "%s\n%s", pk.name[0] ? pk.name : pk.id, pk.version);
        if (ui::Selectable(text, ctx->mods.selected_package == e.index, 0, ImVec2(0, 52)))
            ctx->mods.selected_package = e.index;
        if (pk.load_warning && pk.load_warning_text[0])
            wrapped_text(palette, THEME_WARNING, pk.load_warning_text);
        ImGui::PopID();
    }
    if (listed.empty()) muted(palette, "No matching packages.");
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("##mod_detail", ImVec2(0, height), true);
    const ModPackageEntry *selected = nullptr;
    for (const ModPackageEntry &e : listed)
        if (e.index == ctx->mods.selected_package) selected = &e;
    if (!selected)
        muted(palette, "Install or select a package to configure it.");
    else
        package_detail(ctx, palette, *selected);
    ImGui::EndChild();
    // Comes after EndChild so that the dialog belongs to the page and not to the detail pane.
    remove_modal(ctx);
}

// Lists packages that the provider could not load, above the tabs; with none it draws nothing, not
// even the separator.
void load_errors(launcher_context *ctx, const ThemePalette *palette) {
    const ModProvider *p = ctx->mod_provider;
    int count = zel_mod_count(p, &ModProvider::load_error_count);
    if (count <= 0) return;
    char header[128];
    // The translated text is used as the printf format, so a translation has to keep exactly one
    // %d.
    snprintf(header, sizeof header,
             tr(count == 1 ? "%d mod package could not be loaded" : "%d mod packages could not be loaded"),
             count);
    if (ImGui::CollapsingHeader((std::string(header) + "##load_errors").c_str(),
                                ImGuiTreeNodeFlags_DefaultOpen)) {
        wrapped_text(palette, THEME_MUTED,
                     "These are not installed. Fix the manifest and restart, or run: rezoro validate "
                     "<path>");
        for (int i = 0; i < count; i++) {
            ModLoadError e;
            if (!zel_mod_get(p, &ModProvider::get_load_error, &e, i)) continue;
            ui::TextColored(colour(palette, THEME_WARNING), "%s", e.package_path);
            wrapped_text(palette, THEME_TEXT, e.message);
        }
    }
    ImGui::Separator();
}

// A missing job counts as not busy.
bool mod_job_busy() {
    ModJob *job = zel_mod_job();
    return job && job->busy;
}

} // namespace

bool zel_is_web_address(const char *address) {
    return address && (strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0);
}

// Prints the author text with the names found in `links` turned into links in place. Each round
// finds the earliest name in what is left, prints the text before it, draws the link and goes on
// behind it. "Red and Blue" with links for Blue and Red gives the link Red, the text " and " and
// the link Blue.
void zel_draw_author_line(const char *text, const ModLink *links, int count, const ThemePalette *palette) {
    if (!text || !text[0]) return;
    ui::TextColored(colour(palette, THEME_MUTED), "%s", "by: ");
    std::string rest = text;
    // The link array holds ZEL_MOD_LINKS entries, so a larger count is cut to that.
    if (count > ZEL_MOD_LINKS) count = ZEL_MOD_LINKS;
    while (!rest.empty()) {
        // The earliest occurrence of any link's name.
        size_t at = std::string::npos, length = 0;
        int which = -1;
        for (int i = 0; i < count; i++) {
            // An empty name would be found at position 0 with length 0; `rest` would then not
            // shrink and the outer loop would not end.
            if (!links[i].name[0]) continue;
            size_t found = rest.find(links[i].name);
            // `at` starts as npos, the largest size_t, so the first hit is smaller. The comparison
            // is strict: if two names start at the same place, the one earlier in the array is
            // used.
            if (found != std::string::npos && found < at) {
                at = found;
                length = strlen(links[i].name);
                which = i;
            }
        }
        // With no name found `at` is still npos, and substr returns the whole rest, which is
        // printed before the loop ends below.
        std::string plain = rest.substr(0, at);
        if (!plain.empty()) {
            ImGui::SameLine(0, 0);
            ImGui::TextUnformatted(plain.c_str());
        }
        if (which < 0) break;
        ImGui::SameLine(0, 0);
        link(palette, links[which].name, links[which].url);
        rest = rest.substr(at + length);
    }
}

// Returns whether the game may start. The provider's check of the game comes first, then a fresh
// BIOS check where the host verifies it; the first failure ends the run with false. Without a
// provider, or with one that lacks check_game, that step is passed over. A null ctx gives false.
bool zel_mods_check_before_play(launcher_context *ctx) {
    if (!ctx) return false;
    const ModProvider *p = ctx->mod_provider;
    if (p && p->check_game) {
        std::string path = ctx->game.path;
        if (!zel_mod_act(p, &ModProvider::check_game, path.c_str())) {
            zel_mods_report_error(ctx);
            return false;
        }
    }
    if (zel_bios_host_verifies(ctx)) {
        verify_bios(ctx);
        // The status must not stay empty on a refusal, so a general message stands in when
        // verify_bios left none.
        if (!ctx->bios.verified) {
            zel_copy(ctx->status, ctx->bios.status[0] ? ctx->bios.status : "BIOS verification failed.");
            return false;
        }
    }
    return true;
}

// Draws the whole page for one frame. The ROM patch row does not need a mod provider, so it comes
// before the provider and job tests and is shown even when they end the page early.
void zel_draw_mods_page(launcher_context *ctx, const ThemePalette *palette) {
    if (ctx->cap_rom_patches) {
        zel_draw_rom_patch_row(ctx, palette);
        if (ctx->mod_provider) ImGui::Dummy(ImVec2(0, 8));
    }
    if (!ctx->mod_provider || mod_job_busy()) return;
    load_errors(ctx, palette);
    if (zel_mod_has_feature_operations(ctx->mod_provider)) {
        if (ui::RadioButton(tr("Features"), ctx->mods.tab == 0)) ctx->mods.tab = 0;
        ImGui::SameLine();
        if (ui::RadioButton(tr("Installed packages"), ctx->mods.tab == 1)) ctx->mods.tab = 1;
    } else {
        // Without feature operations the choice of tabs is not drawn, so the stored tab is moved
        // to the packages; a 0 left there would lead to features_tab.
        ctx->mods.tab = 1;
    }
    if (ctx->mods.tab == 0)
        features_tab(ctx, palette);
    else
        packages_tab(ctx, palette);
}
