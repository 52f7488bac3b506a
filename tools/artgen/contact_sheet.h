// One PNG showing every generated picture, each scaled into its own labelled box over a
// checkerboard so transparency shows.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

class ContactSheet {
public:
    ContactSheet() = default;
    ContactSheet(const ContactSheet&) = delete;
    ContactSheet& operator=(const ContactSheet&) = delete;
    ~ContactSheet();
    void add(const char* name, cairo_surface_t* picture);  // takes ownership
    bool write(const char* path) const;

private:
    struct Entry {
        std::string name;
        cairo_surface_t* picture;
    };
    std::vector<Entry> entries_;
};
