#pragma once

// Textual IP addresses read with the system's inet_pton. Qt Network's
// QHostAddress would do, but it is the only thing the program needs from that
// library, and loading the library and what it links (Kerberos, libproxy, …)
// costs the start of the window several milliseconds.

#include <array>
#include <cstdint>
#include <optional>

#include <QByteArrayView>

struct IpAddress {
    std::array<std::uint8_t, 16> bytes{};  // an IPv4 address takes the first four
    bool v6 = false;

    bool operator==(const IpAddress&) const = default;
};

// A plain IPv4 or IPv6 address ("10.0.0.1", "2001:db8::1"), else nothing.
std::optional<IpAddress> ParseIpAddress(QByteArrayView text);

// Whether `address` is `entry`, or lies in it when it is a network written
// "address/prefix length". An entry that is no address or network matches nothing.
bool AddressMatches(const IpAddress& address, QByteArrayView entry);
