#include "visible_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace phrasecount {
namespace {

// Deeper than any real page nests; past it a hostile page's elements are not tracked, so
// that every tag costs a bounded walk of the open elements.
constexpr std::size_t kMaxDepth = 256;

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

constexpr bool IsLetter(char c) { return Lower(c) >= 'a' && Lower(c) <= 'z'; }

bool EqualsNoCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i]) return false;
    return true;
}

using Name = TagName;

constexpr Name NameOf(std::string_view text) {
    Name name;
    for (const char c : text) name.Add(c);
    return name;
}

// What the reader knows of an element by its name.
enum Kind : std::uint32_t {
    // Its content is text up to its end tag, never markup, and never shown as the page's
    // text (a text box's text is the user's; noscript's is for browsers without scripts, an
    // iframe's for browsers without frames).
    kRawText = 1u << 0,
    kVoid = 1u << 1,
    kInline = 1u << 2,         // stands inside a line of text; any other starts a block
    kEndsParagraph = 1u << 3,  // its start tag ends an open paragraph
    kParagraph = 1u << 4,
    kListItem = 1u << 5,
    kDefinition = 1u << 6,  // dt, dd
    kCell = 1u << 7,
    kRow = 1u << 8,
    kRowGroup = 1u << 9,
    kOption = 1u << 10,
    kParagraphBound = 1u << 11,  // a paragraph outside it is not ended inside it
    kList = 1u << 12,
    kDefinitionList = 1u << 13,
    kTable = 1u << 14,
    kSelect = 1u << 15,
    kSvg = 1u << 16,
    kHiddenInSvg = 1u << 17,  // an SVG drawing's description, title and metadata
    kTemplate = 1u << 18,
    kTitle = 1u << 19,
    kPlaintext = 1u << 20,
    kEm = 1u << 21,
    kFont = 1u << 22,
    kInHead = 1u << 23,  // may stand in a page's head, before its body
};

struct KindOfName {
    Name name;
    std::uint32_t kind;
};

constexpr KindOfName kKinds[] = {
    {NameOf("a"), kInline},
    {NameOf("abbr"), kInline},
    {NameOf("address"), kEndsParagraph},
    {NameOf("area"), kVoid},
    {NameOf("article"), kEndsParagraph},
    {NameOf("aside"), kEndsParagraph},
    {NameOf("b"), kInline},
    {NameOf("base"), kVoid | kInHead},
    {NameOf("bdi"), kInline},
    {NameOf("bdo"), kInline},
    {NameOf("big"), kInline},
    {NameOf("blockquote"), kEndsParagraph},
    {NameOf("br"), kVoid | kInline},
    {NameOf("button"), kParagraphBound},
    {NameOf("caption"), kParagraphBound},
    {NameOf("center"), kEndsParagraph},
    {NameOf("cite"), kInline},
    {NameOf("code"), kInline},
    {NameOf("col"), kVoid},
    {NameOf("data"), kInline},
    {NameOf("datalist"), kSelect},
    {NameOf("dd"), kEndsParagraph | kDefinition},
    {NameOf("desc"), kHiddenInSvg},
    {NameOf("details"), kEndsParagraph},
    {NameOf("dfn"), kInline},
    {NameOf("dialog"), kEndsParagraph},
    {NameOf("dir"), kEndsParagraph},
    {NameOf("div"), kEndsParagraph},
    {NameOf("dl"), kEndsParagraph | kDefinitionList},
    {NameOf("dt"), kEndsParagraph | kDefinition},
    {NameOf("em"), kInline | kEm},
    {NameOf("embed"), kVoid},
    {NameOf("fieldset"), kEndsParagraph},
    {NameOf("figcaption"), kEndsParagraph},
    {NameOf("figure"), kEndsParagraph},
    {NameOf("font"), kInline | kFont},
    {NameOf("footer"), kEndsParagraph},
    {NameOf("form"), kEndsParagraph},
    {NameOf("h1"), kEndsParagraph},
    {NameOf("h2"), kEndsParagraph},
    {NameOf("h3"), kEndsParagraph},
    {NameOf("h4"), kEndsParagraph},
    {NameOf("h5"), kEndsParagraph},
    {NameOf("h6"), kEndsParagraph},
    {NameOf("header"), kEndsParagraph},
    {NameOf("hgroup"), kEndsParagraph},
    {NameOf("hr"), kVoid | kEndsParagraph},
    {NameOf("head"), kInHead},
    {NameOf("html"), kParagraphBound | kInHead},
    {NameOf("i"), kInline},
    {NameOf("iframe"), kRawText},
    {NameOf("img"), kVoid | kInline},
    {NameOf("input"), kVoid},
    {NameOf("kbd"), kInline},
    {NameOf("keygen"), kVoid},
    {NameOf("label"), kInline},
    {NameOf("li"), kEndsParagraph | kListItem},
    {NameOf("link"), kVoid | kInHead},
    {NameOf("main"), kEndsParagraph},
    {NameOf("mark"), kInline},
    {NameOf("marquee"), kParagraphBound},
    {NameOf("menu"), kEndsParagraph | kList},
    {NameOf("meta"), kVoid | kInHead},
    {NameOf("metadata"), kHiddenInSvg},
    {NameOf("nav"), kEndsParagraph},
    {NameOf("nobr"), kInline},
    {NameOf("noembed"), kRawText},
    {NameOf("noframes"), kRawText},
    {NameOf("noscript"), kRawText | kInHead},
    {NameOf("object"), kParagraphBound},
    {NameOf("ol"), kEndsParagraph | kList},
    {NameOf("option"), kOption},
    {NameOf("p"), kEndsParagraph | kParagraph},
    {NameOf("param"), kVoid},
    {NameOf("plaintext"), kPlaintext},
    {NameOf("pre"), kEndsParagraph},
    {NameOf("q"), kInline},
    {NameOf("s"), kInline},
    {NameOf("samp"), kInline},
    {NameOf("script"), kRawText | kInHead},
    {NameOf("section"), kEndsParagraph},
    {NameOf("select"), kSelect},
    {NameOf("small"), kInline},
    {NameOf("source"), kVoid},
    {NameOf("span"), kInline},
    {NameOf("strike"), kInline},
    {NameOf("strong"), kInline},
    {NameOf("style"), kRawText | kInHead},
    {NameOf("sub"), kInline},
    {NameOf("summary"), kEndsParagraph},
    {NameOf("sup"), kInline},
    {NameOf("svg"), kSvg},
    {NameOf("table"), kEndsParagraph | kTable | kParagraphBound},
    {NameOf("tbody"), kRowGroup},
    {NameOf("td"), kCell | kParagraphBound},
    {NameOf("template"), kTemplate | kParagraphBound | kInHead},
    {NameOf("textarea"), kRawText},
    {NameOf("tfoot"), kRowGroup},
    {NameOf("th"), kCell | kParagraphBound},
    {NameOf("thead"), kRowGroup},
    {NameOf("time"), kInline},
    {NameOf("title"), kRawText | kHiddenInSvg | kTitle | kInHead},
    {NameOf("tr"), kRow},
    {NameOf("track"), kVoid},
    {NameOf("tt"), kInline},
    {NameOf("u"), kInline},
    {NameOf("ul"), kEndsParagraph | kList},
    {NameOf("var"), kInline},
    {NameOf("wbr"), kVoid | kInline},
    {NameOf("xmp"), kRawText | kEndsParagraph},
};

constexpr auto kSortedKinds = [] {
    std::array<KindOfName, std::size(kKinds)> sorted{};
    std::copy(std::begin(kKinds), std::end(kKinds), sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const KindOfName& a, const KindOfName& b) { return a.name < b.name; });
    return sorted;
}();

std::uint32_t KindOf(const Name& name) {
    const auto found =
        std::lower_bound(kSortedKinds.begin(), kSortedKinds.end(), name,
                         [](const KindOfName& entry, const Name& key) { return entry.name < key; });
    return found != kSortedKinds.end() && found->name == name ? found->kind : 0;
}

bool HasCountClass(std::string_view classes) {
    std::size_t at = 0;
    while (at < classes.size()) {
        while (at < classes.size() && IsSpace(classes[at])) ++at;
        std::size_t end = at;
        while (end < classes.size() && !IsSpace(classes[end])) ++end;
        const std::string_view name = classes.substr(at, end - at);
        if (name == "nums" || name == "nums_text") return true;
        at = end;
    }
    return false;
}

// Whether `style`, its blanks left out and read in lower case, holds `words` from `at` on.
bool SqueezedAt(std::string_view style, std::size_t at, std::string_view words) {
    for (const char c : words) {
        while (at < style.size() && IsSpace(style[at])) ++at;
        if (at == style.size() || Lower(style[at]) != c) return false;
        ++at;
    }
    return true;
}

bool HidesByStyle(std::string_view style) {
    for (std::size_t at = 0; at < style.size(); ++at) {
        if (IsSpace(style[at])) continue;
        if (SqueezedAt(style, at, "display:none") || SqueezedAt(style, at, "visibility:hidden"))
            return true;
    }
    return false;
}

// The red in which the service's older pages set the searched words inside a snippet.
bool IsHighlightColour(std::string_view colour) {
    return EqualsNoCase(colour, "#c60a00") || EqualsNoCase(colour, "#cc0000") ||
           EqualsNoCase(colour, "red");
}

// What the reader needs of one tag.
struct Tag {
    std::size_t end = 0;  // past its '>'
    Name name;
    bool counts = false;
    bool hides = false;
    bool red = false;
    bool self_closing = false;
};

void Note(Tag& tag, std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "class"))
        tag.counts = HasCountClass(value);
    else if (EqualsNoCase(name, "hidden"))
        tag.hides = true;
    else if (EqualsNoCase(name, "style"))
        tag.hides = tag.hides || HidesByStyle(value);
    else if (EqualsNoCase(name, "color"))
        tag.red = IsHighlightColour(value);
}

// The tag that starts at `open`: its name and attributes as a browser reads them, so a '>'
// inside a quoted value does not end it.
Tag ReadTag(std::string_view page, std::size_t open) {
    Tag tag;
    const std::size_t size = page.size();
    std::size_t i = open + 1;
    if (i < size && page[i] == '/') ++i;
    while (i < size && !IsSpace(page[i]) && page[i] != '/' && page[i] != '>')
        tag.name.Add(page[i++]);
    for (;;) {
        while (i < size && (IsSpace(page[i]) || page[i] == '/')) {
            tag.self_closing = page[i] == '/' && i + 1 < size && page[i + 1] == '>';
            ++i;
        }
        if (i >= size) {
            tag.end = size;
            return tag;
        }
        if (page[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        tag.self_closing = false;
        const std::size_t name_start = i++;
        while (i < size && !IsSpace(page[i]) && page[i] != '/' && page[i] != '>' && page[i] != '=')
            ++i;
        const std::string_view name = page.substr(name_start, i - name_start);
        std::size_t look = i;
        while (look < size && IsSpace(page[look])) ++look;
        std::string_view value;
        if (look < size && page[look] == '=') {
            i = look + 1;
            while (i < size && IsSpace(page[i])) ++i;
            if (i < size && (page[i] == '"' || page[i] == '\'')) {
                const std::size_t close = page.find(page[i], i + 1);
                const std::size_t stop = close == std::string_view::npos ? size : close;
                value = page.substr(i + 1, stop - i - 1);
                i = stop == size ? size : stop + 1;
            } else {
                const std::size_t start = i;
                while (i < size && !IsSpace(page[i]) && page[i] != '>') ++i;
                value = page.substr(start, i - start);
            }
        }
        Note(tag, name, value);
    }
}

// The name of the end tag at `at` ("</name"), without reading its attributes.
Name EndTagName(std::string_view page, std::size_t at) {
    Name name;
    for (std::size_t i = at + 2;
         i < page.size() && !IsSpace(page[i]) && page[i] != '/' && page[i] != '>'; ++i)
        name.Add(page[i]);
    return name;
}

// Past the end tag of the raw-text element `name` whose content starts at `from`; where
// its content ends in `content_end`.
std::size_t SkipRawText(std::string_view page, std::size_t from, const Name& name,
                        std::size_t* content_end = nullptr) {
    for (std::size_t at = page.find("</", from); at != std::string_view::npos;
         at = page.find("</", at + 2)) {
        if (EndTagName(page, at) == name) {
            if (content_end) *content_end = at;
            return ReadTag(page, at).end;
        }
    }
    if (content_end) *content_end = page.size();
    return page.size();
}

// Past a comment or a declaration (<!DOCTYPE>, <?xml>, </ followed by no name).
std::size_t SkipOther(std::string_view page, std::size_t open) {
    if (page.substr(open).starts_with("<!--")) {
        const std::size_t close = page.find("-->", open + 4);
        return close == std::string_view::npos ? page.size() : close + 3;
    }
    const std::size_t close = page.find('>', open);
    return close == std::string_view::npos ? page.size() : close + 1;
}

enum class Markup { kText, kStartTag, kEndTag, kOther };

Markup MarkupAt(std::string_view page, std::size_t at) {
    if (page[at] != '<' || at + 1 >= page.size()) return Markup::kText;
    const char next = page[at + 1];
    if (IsLetter(next)) return Markup::kStartTag;
    if (next == '/' && at + 2 < page.size() && IsLetter(page[at + 2])) return Markup::kEndTag;
    if (next == '!' || next == '?' || next == '/') return Markup::kOther;
    return Markup::kText;
}

}  // namespace

bool VisibleText::Next(TextRun& run) {
    while (at_ < page_.size()) {
        switch (MarkupAt(page_, at_)) {
            case Markup::kStartTag:
                StartTag(at_);
                continue;
            case Markup::kEndTag:
                EndTag(at_);
                continue;
            case Markup::kOther:
                at_ = SkipOther(page_, at_);
                continue;
            case Markup::kText:
                break;
        }
        const std::size_t start = at_;
        at_ = std::min(page_.find('<', start + 1), page_.size());
        if (hides_ > 0) continue;
        run = {page_.substr(start, at_ - start), counts_ > 0, highlights_ > 0, after_highlight_,
               block_start_};
        block_start_ = false;
        return true;
    }
    return false;
}

void VisibleText::StartTag(std::size_t open) {
    const Tag tag = ReadTag(page_, open);
    at_ = tag.end;
    const std::uint32_t kind = Kind(tag.name);
    // An SVG drawing's title is markup, hidden below like its description.
    if ((kind & kRawText) && !(svg_ > 0 && (kind & kTitle))) {
        at_ = SkipRawText(page_, at_, tag.name);
        return;
    }
    if (kind & kPlaintext) {
        at_ = page_.size();
        return;
    }
    if (!(kind & kInline)) {
        BlockEdge();
        if (kind & kEndsParagraph) CloseNearest(kParagraph, kParagraphBound);
        if (kind & kListItem) CloseNearest(kListItem, kList | kTable);
        if (kind & kDefinition) CloseNearest(kDefinition, kDefinitionList | kTable);
        if (kind & kCell) CloseNearest(kCell, kRow | kTable);
        if (kind & kRow) CloseNearest(kRow, kTable | kRowGroup);
        if (kind & kRowGroup) CloseNearest(kRowGroup, kTable);
        if (kind & kOption) CloseNearest(kOption, kSelect);
    }
    if ((kind & kVoid) || (svg_ > 0 && tag.self_closing)) return;
    const bool hides = tag.hides || (kind & kTemplate) || (svg_ > 0 && (kind & kHiddenInSvg));
    const bool highlights = (kind & kEm) || ((kind & kFont) && tag.red);
    Push({tag.name, kind, tag.counts, hides, highlights, (kind & kSvg) != 0});
}

void VisibleText::EndTag(std::size_t open) {
    // An end tag's attributes mean nothing; it ends at its first '>'.
    const Name name = EndTagName(page_, open);
    at_ = std::min(page_.find('>', open), page_.size() - 1) + 1;
    for (std::size_t k = open_.size(); k-- > 0;) {
        if (open_[k].name == name) {
            PopThrough(k);
            break;
        }
    }
    if (!(Kind(name) & kInline)) BlockEdge();
}

std::uint32_t VisibleText::Kind(const TagName& name) {
    // A page uses a few dozen names over and over: most are found in the cache.
    KnownKind& known = known_[(name.low ^ (name.low >> 29) ^ name.size) % known_.size()];
    if (!known.valid || !(known.name == name)) known = {name, KindOf(name), true};
    return known.kind;
}

void VisibleText::Push(const Open& element) {
    if (open_.size() >= kMaxDepth) return;
    counts_ += element.counts;
    hides_ += element.hides;
    highlights_ += element.highlights;
    svg_ += element.svg;
    open_.push_back(element);
}

void VisibleText::PopThrough(std::size_t index) {
    while (open_.size() > index) {
        const Open& element = open_.back();
        counts_ -= element.counts;
        hides_ -= element.hides;
        highlights_ -= element.highlights;
        svg_ -= element.svg;
        if (element.highlights) after_highlight_ = true;
        open_.pop_back();
    }
}

void VisibleText::CloseNearest(std::uint32_t kinds, std::uint32_t bounds) {
    for (std::size_t k = open_.size(); k-- > 0;) {
        if (open_[k].kind & bounds) return;
        if (open_[k].kind & kinds) {
            PopThrough(k);
            return;
        }
    }
}

void VisibleText::BlockEdge() {
    block_start_ = true;
    after_highlight_ = false;
}

std::string_view PageTitle(std::string_view page) {
    int svg = 0;
    std::size_t at = 0;
    while ((at = page.find('<', at)) != std::string_view::npos) {
        switch (MarkupAt(page, at)) {
            case Markup::kText:
                ++at;
                continue;
            case Markup::kOther:
                at = SkipOther(page, at);
                continue;
            case Markup::kEndTag: {
                const Tag tag = ReadTag(page, at);
                if ((KindOf(tag.name) & kSvg) && svg > 0) --svg;
                at = tag.end;
                continue;
            }
            case Markup::kStartTag:
                break;
        }
        const Tag tag = ReadTag(page, at);
        const std::uint32_t kind = KindOf(tag.name);
        at = tag.end;
        if ((kind & kSvg) && !tag.self_closing) ++svg;
        if (svg == 0 && !(kind & kInHead)) return {};  // the body has started
        if (!(kind & kRawText)) continue;
        std::size_t content_end = 0;
        const std::size_t next = SkipRawText(page, at, tag.name, &content_end);
        if ((kind & kTitle) && svg == 0) {
            std::string_view title = page.substr(at, content_end - at);
            while (!title.empty() && IsSpace(title.front())) title.remove_prefix(1);
            while (!title.empty() && IsSpace(title.back())) title.remove_suffix(1);
            return title;
        }
        at = next;
    }
    return {};
}

}  // namespace phrasecount
