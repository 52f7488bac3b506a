/*
 * Lays the collected pictures out in rows on one wide sheet and writes it as a PNG. add stores
 * surfaces that the object then owns until its destructor; write leaves them unchanged and works
 * in two passes. The first finds a place and scale for each entry and so the sheet's height, the
 * second draws label, checkerboard and picture there.
 */
#include "contact_sheet.h"

#include "canvas.h"
#include "palette.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double SheetWidth = 2400;
constexpr double Margin = 16;
constexpr double LabelHeight = 22;

// Big pictures get a row of their own; the rest share rows at a common height.
double boxScale(int width, int height) {
    // The widest pictures are fitted between the margins. One of exactly 1280 gets half of that
    // fit: 2368 / 1280 * 0.5 = 0.925, or 1184 pixels.
    if (width >= 1280) return std::min(1.0, (SheetWidth - 2 * Margin) / width * (width > 1280 ? 1.0 : 0.5));
    if (height > 360) return 0.5;
    return 1.0;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // Squares at the right and bottom edges may overhang the box; the clip cuts them.
    cairo_clip(cr);
    for (double cy = y; cy < y + h; cy += 16) {
        for (double cx = x; cx < x + w; cx += 16) {
            const bool odd = static_cast<int>((cx - x) / 16 + (cy - y) / 16) % 2;
            fillRect(cr, cx, cy, 16, 16, odd ? hex(0x3a3f50) : hex(0x2a2e3c));
        }
    }
    cairo_restore(cr);
}

}  // namespace

ContactSheet::~ContactSheet() {
    for (Entry& e : entries_) cairo_surface_destroy(e.picture);
}

void ContactSheet::add(const char* name, cairo_surface_t* picture) { entries_.push_back({name, picture}); }

bool ContactSheet::write(const char* path) const {
    struct Placed {
        double x, y, scale;
    };
    std::vector<Placed> placed;
    double x = Margin, y = Margin, rowHeight = 0;
    for (const Entry& e : entries_) {
        const int w = cairo_image_surface_get_width(e.picture), h = cairo_image_surface_get_height(e.picture);
        const double s = boxScale(w, h);
        const double bw = w * s, bh = h * s + LabelHeight;
        // A box that would cross the right margin starts a new row below the tallest box of the
        // current one.
        if (x + bw > SheetWidth - Margin) {
            x = Margin;
            y += rowHeight + Margin;
            rowHeight = 0;
        }
        placed.push_back({x, y, s});
        x += bw + Margin;
        rowHeight = std::max(rowHeight, bh);
    }
    // The height is known only after placing the entries, so the surface cannot be made earlier.
    // With no entries it is 32.
    const double height = y + rowHeight + Margin;
    cairo_surface_t* sheet = newSurface(static_cast<int>(SheetWidth), static_cast<int>(height));
    cairo_t* cr = cairo_create(sheet);
    fillRect(cr, 0, 0, SheetWidth, height, hex(0x15161c));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const Placed& p = placed[i];
        const int w = cairo_image_surface_get_width(e.picture), h = cairo_image_surface_get_height(e.picture);
        selectBoldFont(cr, 14);
        setColour(cr, palette::glow);
        cairo_move_to(cr, p.x, p.y + 15);
        char label[160];
        // snprintf cuts a label that is too long for the buffer.
        std::snprintf(label, sizeof label, "%s  %dx%d", e.name.c_str(), w, h);
        cairo_show_text(cr, label);
        checkerboard(cr, p.x, p.y + LabelHeight, w * p.scale, h * p.scale);
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y + LabelHeight);
        // Scaling after the move keeps the box position in sheet pixels while the picture alone
        // shrinks.
        cairo_scale(cr, p.scale, p.scale);
        cairo_set_source_surface(cr, e.picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    const bool ok = writePng(sheet, path);
    cairo_surface_destroy(sheet);
    return ok;
}
