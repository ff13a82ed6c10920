#pragma once

// Which address ssh is pointed at for a server, and whether a text may be given
// to ssh as a host at all. The window and the command line both go by this.

#include <QByteArray>
#include <QByteArrayView>

// The first of a server's addresses as its record gives them (a "vs1" server
// lists several, each followed by a comma); empty when it has none.
QByteArray FirstAddressOf(int group, QByteArrayView addresses);
// Whether ssh can take the text for a host and nothing else: an IP address or
// a host name (letters, digits and inner hyphens, labels between dots), so
// never an option, never anything a shell would read.
bool IsHostAddress(QByteArrayView text);
