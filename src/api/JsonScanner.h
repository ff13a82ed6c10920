#pragma once

// A strict JSON reader that takes its text in pieces, as a download delivers
// it, and reports what it reads to a handler in order: strings as found
// (decoded only when they hold escapes), numbers as their literal text. It
// accepts exactly the texts the program's JSON parser (nlohmann) accepts, and
// is several times faster, which matters at 100,000 records.
//
// A piece may end anywhere, inside a string, a number or a UTF-8 sequence: the
// unread end waits for the next piece. Every token reaches the handler whole,
// and only once. The handler returns false to reject the text.
//
// Handler: key(std::string_view, bool clean), string(std::string_view, bool clean),
// number(std::string_view literal, bool integer), boolean(bool), null(),
// start_object(), end_object(), start_array(), end_array(); each returns bool.
// `clean`: the text needs no escaping to be written back as JSON.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class JsonScanner {
public:
    enum class Status { Reading, Done, Invalid, TooDeep };

    // As deep as answers may nest before they count as hostile (real ones nest a
    // handful of levels); the same bound as for every other answer.
    static constexpr size_t kMaxDepth = 200;

    // Reads the next piece. Returns Reading while the text may still go on,
    // Invalid or TooDeep as soon as it cannot be JSON (nothing more is read).
    template <class Handler>
    Status feed(const char* data, size_t size, Handler& h);
    // The text has ended: Done when it was one whole JSON value.
    template <class Handler>
    Status finish(Handler& h);

    // Whether anything but blanks has come so far (an empty answer is told apart).
    bool sawText() const { return m_sawText; }

private:
    enum class Step { Progress, NeedMore, Fail };
    enum class Want { Value, FirstMember, FirstElement, Member, Next, End };

    // Reads what it can; returns how much of the text was read (the rest is a
    // token cut by the end). The status says how it went.
    template <class Handler>
    size_t run(const char* begin, const char* end, bool last, Handler& h);
    template <class Handler>
    Step step(const char*& p, Handler& h);

    Step skipBlanks(const char*& p) const;
    Step word(const char*& p, const char* text, size_t n) const;
    Step string(const char*& p, std::string_view& out, bool& clean);
    Step utf8Sequence(const char*& p) const;
    Step hex4(const char*& p, unsigned& out) const;
    Step number(const char*& p, std::string_view& literal, bool& integer) const;
    Step more() const { return m_last ? Step::Fail : Step::NeedMore; }

    // The text not yet read, kept between pieces (a token cut by a piece's end).
    std::string m_pending;
    const char* m_end = nullptr;
    bool m_last = false;
    bool m_started = false;
    bool m_sawText = false;
    Status m_status = Status::Reading;
    Want m_want = Want::Value;
    std::vector<char> m_open;  // '{' or '[' for each container we are in
    std::string m_scratch;
    // After a token was cut, the pending text must grow to this before it is
    // tried again, so a huge token costs linear time however small the pieces.
    size_t m_retryAt = 0;
};

template <class Handler>
JsonScanner::Status JsonScanner::feed(const char* data, size_t size, Handler& h) {
    if (m_status != Status::Reading) return m_status;
    if (m_pending.empty()) {
        const size_t cut = run(data, data + size, false, h);
        if (cut < size) m_pending.assign(data + cut, size - cut);
        return m_status;
    }
    m_pending.append(data, size);
    if (m_pending.size() < m_retryAt) return m_status;
    // The unread end stays in the same buffer: a long token is never held twice.
    const size_t cut = run(m_pending.data(), m_pending.data() + m_pending.size(), false, h);
    m_pending.erase(0, cut);
    return m_status;
}

template <class Handler>
JsonScanner::Status JsonScanner::finish(Handler& h) {
    if (m_status != Status::Reading) return m_status;
    run(m_pending.data(), m_pending.data() + m_pending.size(), true, h);
    m_pending.clear();
    return m_status;
}

template <class Handler>
size_t JsonScanner::run(const char* begin, const char* end, bool last, Handler& h) {
    m_end = end;
    m_last = last;
    const char* p = begin;
    const auto read = [&](const char* upTo) { return size_t(upTo - begin); };
    if (!m_started) {
        // A byte order mark may lead the text, once.
        if (p < end && static_cast<unsigned char>(*p) == 0xEF) {
            const Step s = word(p, "\xEF\xBB\xBF", 3);
            if (s == Step::Fail) m_status = Status::Invalid;
            if (s != Step::Progress) return read(p);
            m_started = true;
        }
        if (p < end || last) m_started = true;
    }
    for (;;) {
        if (skipBlanks(p) == Step::NeedMore) {
            if (!last) return read(p);  // only blanks left: wait for more
            m_status = m_want == Want::End ? Status::Done : Status::Invalid;
            return read(p);
        }
        const char* at = p;
        const Step s = step(p, h);
        if (s == Step::Fail) {
            if (m_status == Status::Reading) m_status = Status::Invalid;
            return read(at);
        }
        if (s == Step::NeedMore) {
            m_retryAt = size_t(end - at) * 2;
            return read(at);
        }
    }
}

template <class Handler>
JsonScanner::Step JsonScanner::step(const char*& p, Handler& h) {
    // One token, with what it means where it stands; the handler hears of it only
    // once it is whole, so a token cut by a piece's end is read again in full.
    m_sawText = true;
    const char c = *p;
    std::string_view text;
    bool clean = false;
    auto value = [&]() -> Step {
        if (c == '{' || c == '[') {
            if (m_open.size() >= kMaxDepth) {
                m_status = Status::TooDeep;
                return Step::Fail;
            }
            ++p;
            if (!(c == '{' ? h.start_object() : h.start_array())) return Step::Fail;
            m_open.push_back(c);
            m_want = c == '{' ? Want::FirstMember : Want::FirstElement;
            return Step::Progress;
        }
        Step s;
        bool ok = true;
        if (c == '"') {
            ++p;
            s = string(p, text, clean);
            if (s == Step::Progress) ok = h.string(text, clean);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            bool integer = false;
            s = number(p, text, integer);
            if (s == Step::Progress) ok = h.number(text, integer);
        } else if (c == 't') {
            s = word(p, "true", 4);
            if (s == Step::Progress) ok = h.boolean(true);
        } else if (c == 'f') {
            s = word(p, "false", 5);
            if (s == Step::Progress) ok = h.boolean(false);
        } else if (c == 'n') {
            s = word(p, "null", 4);
            if (s == Step::Progress) ok = h.null();
        } else {
            return Step::Fail;
        }
        if (s != Step::Progress) return s;
        if (!ok) return Step::Fail;
        m_want = m_open.empty() ? Want::End : Want::Next;
        return Step::Progress;
    };
    auto key = [&]() -> Step {
        if (c != '"') return Step::Fail;
        ++p;
        Step s = string(p, text, clean);
        if (s != Step::Progress) return s;
        if ((s = skipBlanks(p)) != Step::Progress) return more();
        if (*p != ':') return Step::Fail;
        ++p;
        if (!h.key(text, clean)) return Step::Fail;
        m_want = Want::Value;
        return Step::Progress;
    };
    auto close = [&]() -> Step {
        const bool object = c == '}';
        ++p;
        m_open.pop_back();
        if (!(object ? h.end_object() : h.end_array())) return Step::Fail;
        m_want = m_open.empty() ? Want::End : Want::Next;
        return Step::Progress;
    };
    switch (m_want) {
        case Want::Value:
            return value();
        case Want::FirstMember:
            return c == '}' ? close() : key();
        case Want::FirstElement:
            return c == ']' ? close() : value();
        case Want::Member:
            return key();
        case Want::Next:
            if (c == ',') {
                ++p;
                m_want = m_open.back() == '{' ? Want::Member : Want::Value;
                return Step::Progress;
            }
            if ((c == '}' && m_open.back() == '{') || (c == ']' && m_open.back() == '['))
                return close();
            return Step::Fail;
        case Want::End:
            return Step::Fail;  // nothing may follow the value
    }
    return Step::Fail;
}

inline JsonScanner::Step JsonScanner::skipBlanks(const char*& p) const {
    while (p < m_end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    return p < m_end ? Step::Progress : Step::NeedMore;
}

inline JsonScanner::Step JsonScanner::word(const char*& p, const char* text, size_t n) const {
    const size_t have = size_t(m_end - p);
    if (have < n) return std::memcmp(p, text, have) == 0 ? more() : Step::Fail;
    if (std::memcmp(p, text, n) != 0) return Step::Fail;
    p += n;
    return Step::Progress;
}

inline JsonScanner::Step JsonScanner::utf8Sequence(const char*& p) const {
    // The well-formed sequences of RFC 3629: no overlong forms, no surrogates,
    // nothing beyond U+10FFFF.
    const auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
    bool cut = false;
    const auto in = [&](int i, unsigned lo, unsigned hi) {
        if (p + i >= m_end) {
            cut = true;
            return false;
        }
        return b(i) >= lo && b(i) <= hi;
    };
    const unsigned c = b(0);
    int n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = in(1, 0x80, 0xBF) ? 2 : 0;
    else if (c == 0xE0)
        n = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xED)
        n = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xF0)
        n = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (c >= 0xF1 && c <= 0xF3)
        n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (c == 0xF4)
        n = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (n == 0) return cut ? more() : Step::Fail;
    p += n;
    return Step::Progress;
}

inline JsonScanner::Step JsonScanner::hex4(const char*& p, unsigned& out) const {
    out = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= m_end) return more();
        const char c = *p++;
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return Step::Fail;
        out = out * 16 + d;
    }
    return Step::Progress;
}

inline JsonScanner::Step JsonScanner::string(const char*& p, std::string_view& out, bool& clean) {
    // After the opening quote.
    const char* start = p;
    // Fast path: no escapes, so the text is its own decoded form.
    while (p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = std::string_view(start, size_t(p - start));
            clean = true;
            ++p;
            return Step::Progress;
        }
        if (c == '\\') break;
        if (c < 0x20) return Step::Fail;
        if (c < 0x80) {
            ++p;
        } else if (const Step s = utf8Sequence(p); s != Step::Progress) {
            return s;
        }
    }
    if (p >= m_end) return more();
    m_scratch.assign(start, size_t(p - start));
    while (p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = m_scratch;
            clean = false;
            ++p;
            return Step::Progress;
        }
        if (c < 0x20) return Step::Fail;
        if (c >= 0x80) {
            const char* from = p;
            if (const Step s = utf8Sequence(p); s != Step::Progress) return s;
            m_scratch.append(from, size_t(p - from));
            continue;
        }
        ++p;
        if (c != '\\') {
            m_scratch += char(c);
            continue;
        }
        if (p >= m_end) return more();
        const char e = *p++;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                m_scratch += e;
                break;
            case 'b':
                m_scratch += '\b';
                break;
            case 'f':
                m_scratch += '\f';
                break;
            case 'n':
                m_scratch += '\n';
                break;
            case 'r':
                m_scratch += '\r';
                break;
            case 't':
                m_scratch += '\t';
                break;
            case 'u': {
                unsigned cp = 0;
                if (const Step s = hex4(p, cp); s != Step::Progress) return s;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return Step::Fail;  // a low surrogate alone
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (p >= m_end) return more();
                    if (*p != '\\') return Step::Fail;
                    if (p + 1 >= m_end) return more();
                    if (p[1] != 'u') return Step::Fail;
                    p += 2;
                    if (const Step s = hex4(p, low); s != Step::Progress) return s;
                    if (low < 0xDC00 || low > 0xDFFF) return Step::Fail;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (cp < 0x80) {
                    m_scratch += char(cp);
                } else if (cp < 0x800) {
                    m_scratch += char(0xC0 | (cp >> 6));
                    m_scratch += char(0x80 | (cp & 0x3F));
                } else if (cp < 0x10000) {
                    m_scratch += char(0xE0 | (cp >> 12));
                    m_scratch += char(0x80 | ((cp >> 6) & 0x3F));
                    m_scratch += char(0x80 | (cp & 0x3F));
                } else {
                    m_scratch += char(0xF0 | (cp >> 18));
                    m_scratch += char(0x80 | ((cp >> 12) & 0x3F));
                    m_scratch += char(0x80 | ((cp >> 6) & 0x3F));
                    m_scratch += char(0x80 | (cp & 0x3F));
                }
                break;
            }
            default:
                return Step::Fail;
        }
    }
    return more();
}

inline JsonScanner::Step JsonScanner::number(const char*& p, std::string_view& literal,
                                             bool& integer) const {
    // -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
    // A number that reaches the end of the piece may go on in the next one.
    const char* q = p;
    const auto digit = [&] { return q < m_end && *q >= '0' && *q <= '9'; };
    if (q < m_end && *q == '-') ++q;
    if (q >= m_end) return more();
    if (!digit()) return Step::Fail;
    if (*q == '0')
        ++q;
    else
        while (digit()) ++q;
    integer = true;
    if (q < m_end && *q == '.') {
        ++q;
        if (q >= m_end) return more();
        if (!digit()) return Step::Fail;
        while (digit()) ++q;
        integer = false;
    }
    if (q < m_end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < m_end && (*q == '+' || *q == '-')) ++q;
        if (q >= m_end) return more();
        if (!digit()) return Step::Fail;
        while (digit()) ++q;
        integer = false;
    }
    if (q >= m_end && !m_last) return Step::NeedMore;
    literal = std::string_view(p, size_t(q - p));
    p = q;
    return Step::Progress;
}
