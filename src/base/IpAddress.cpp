/*
 * Parses addresses with inet_pton, first as IPv4 and then as IPv6, and matches an address against
 * a single address or a network by comparing its leading prefix bits.
 */
#include "base/IpAddress.h"

#include <arpa/inet.h>

#include <charconv>
#include <string>

std::optional<IpAddress> ParseIpAddress(QByteArrayView text) {
    // inet_pton reads a NUL-terminated string and nothing around the address.
    const std::string copy(text.data(), size_t(text.size()));
    IpAddress address;
    if (inet_pton(AF_INET, copy.c_str(), address.bytes.data()) == 1) return address;
    // The flag is set before the second try so that an IPv6 success returns with it.
    address.v6 = true;
    if (inet_pton(AF_INET6, copy.c_str(), address.bytes.data()) == 1) return address;
    return std::nullopt;
}

bool AddressMatches(const IpAddress& address, QByteArrayView entry) {
    const qsizetype slash = entry.indexOf('/');
    const auto network = ParseIpAddress(slash < 0 ? entry : entry.first(slash));
    if (!network || network->v6 != address.v6) return false;
    const int bits = address.v6 ? 128 : 32;
    int prefix = bits;
    if (slash >= 0) {
        const QByteArrayView length = entry.sliced(slash + 1);
        const auto [end, error] =
            std::from_chars(length.data(), length.data() + length.size(), prefix);
        if (error != std::errc() || end != length.data() + length.size() || length.isEmpty() ||
            prefix < 0 || prefix > bits)
            return false;
    }
    // Compares bit by bit from the top. With prefix 20, bytes 0 and 1 are compared whole; the last
    // step, i = 19, tests byte 2 with mask 0x80 >> 3 = 0x10.
    for (int i = 0; i < prefix; ++i) {
        const int mask = 0x80 >> (i % 8);
        if ((address.bytes[size_t(i / 8)] & mask) != (network->bytes[size_t(i / 8)] & mask))
            return false;
    }
    return true;
}
