/*
 * Turns a Fragment into clipboard text and back, as a flat run of design values written in UTF-8.
 * fragment_text writes the marker, the format number, then the items, shapes and label sections,
 * each a name, a count and fixed blocks of cells, and ends with "end". read_fragment walks the
 * same order through FragmentReader, which wraps a DesignValueReader and throws RunError on any
 * unexpected value. read_fragment catches every RunError and returns nothing, so a text cut short
 * or of another shape never yields a partial fragment.
 */
#include "files/fragment_text.h"

#include "files/design_values.h"
#include "model/run_error.h"

#include <cmath>

namespace flowrig {

namespace {

constexpr const char* kMarker = "Flowrig fragment";
constexpr int kFormat = 1;

// Passing false keeps texts in UTF-8 rather than Windows-1252, unlike the design file.
void put(std::string& out, const Cell& value) { put_design_value(out, value, false); }

class FragmentReader {
public:
    explicit FragmentReader(std::string_view text) : in_(text, false) {}

    Cell value() { return in_.next(); }

    void expect(const char* marker)
    {
        Cell v = value();
        if (!v.is_text() || v.text_value() != marker)
            throw RunError(err::kTypeMismatch);
    }

    double number()
    {
        Cell v = value();
        if (!v.is_number() || !std::isfinite(v.number_value()))
            throw RunError(err::kTypeMismatch);
        return v.number_value();
    }

    int count(int limit)
    {
        const double n = number();
        // number() has already rejected non-numbers and infinities; here 2.5, -1 or limit + 1 all
        // end in out of bounds.
        if (n < 0 || n > limit || n != std::floor(n))
            throw RunError(err::kOutOfBounds);
        return static_cast<int>(n);
    }

    // The count of cells is the array's fixed size, so the text carries no count for them and
    // every element is overwritten in order.
    template <size_t N> void cells(std::array<Cell, N>& into)
    {
        for (Cell& c : into)
            c = value();
    }

private:
    DesignValueReader in_;
};

} // namespace

std::string fragment_text(const Fragment& f)
{
    std::string out;
    put(out, Cell(kMarker));
    put(out, Cell(kFormat));
    put(out, Cell("items"));
    put(out, Cell(static_cast<int>(f.items.size())));
    for (const Fragment::Item& item : f.items) {
        put(out, Cell(kind_name(item.kind)));
        put(out, Cell(item.number));
        put(out, Cell(item.place.left));
        put(out, Cell(item.place.top));
        for (const Cell& c : item.cells)
            put(out, c);
    }
    put(out, Cell("shapes"));
    put(out, Cell(static_cast<int>(f.shapes.size())));
    for (const LineEntry& shape : f.shapes)
        for (const Cell& c : shape)
            put(out, c);
    put(out, Cell("Label"));
    put(out, Cell(static_cast<int>(f.labels.size())));
    for (const Fragment::Label& label : f.labels) {
        put(out, Cell(label.number));
        put(out, Cell(label.place.left));
        put(out, Cell(label.place.top));
        for (const Cell& c : label.cells)
            put(out, c);
    }
    put(out, Cell("end"));
    return out;
}

std::optional<Fragment> read_fragment(std::string_view text)
{
    try {
        FragmentReader in(text);
        in.expect(kMarker);
        // Any other number, such as a later format 2, gives nothing rather than a misread
        // fragment; a value that is no number throws and is caught below.
        if (in.number() != kFormat)
            return std::nullopt;
        Fragment f;
        in.expect("items");
        const int items = in.count(kItemLimit * static_cast<int>(kAllKinds.size()));
        for (int i = 0; i < items; ++i) {
            Fragment::Item item;
            Cell kind = in.value();
            std::optional<Kind> k =
                kind.is_text() ? kind_from_name(kind.text_value()) : std::nullopt;
            if (!k)
                return std::nullopt;
            item.kind = *k;
            item.number = in.count(kSlotsPerKind - 1);
            // A braced list evaluates its elements left to right, so left is read before top, the
            // order fragment_text wrote them.
            item.place = {true, in.number(), in.number()};
            in.cells(item.cells);
            f.items.push_back(std::move(item));
        }
        in.expect("shapes");
        const int shapes = in.count(kLineLimit);
        // Shapes are sized up front and filled in place; items and labels are appended one by one.
        f.shapes.resize(static_cast<size_t>(shapes));
        for (LineEntry& shape : f.shapes)
            in.cells(shape);
        in.expect("Label");
        const int labels = in.count(kLabelLimit);
        for (int i = 0; i < labels; ++i) {
            Fragment::Label label;
            label.number = in.count(kLabelLimit - 1);
            label.place = {true, in.number(), in.number()};
            in.cells(label.cells);
            f.labels.push_back(std::move(label));
        }
        in.expect("end");
        return f;
    } catch (const RunError&) {
        return std::nullopt;
    }
}

} // namespace flowrig
