#pragma once

#include <QString>
#include <QUrl>

// The address a user typed, as the engine is to load it. An address that names its scheme ("http://…") is
// taken as written; anything else is completed the way browsers do ("example.org" → "http://example.org").
// An address that is no valid address (a space in a host name, a web address without a host, a mistyped
// scheme such as "http//…", nothing at all) throws AppError(InvalidProcedureCall) naming it, rather than
// being guessed into another address.
QUrl urlFromTypedAddress(const QString &address);

// The address with any password it carries taken out ("http://joe:secret@host/" → "http://joe@host/"), as
// typed otherwise: what the address box, its list, the caption and the recent-URL history show and keep.
// Text that is no address comes back as it is.
QString addressWithoutPassword(const QString &address);

// What the user typed into the address box, as the engine is to load it: words that cannot be an address
// (more than one, no scheme, no dot) go to the search `searchQuery`, whose "%s" they take, percent-encoded so
// that nothing typed can change the rest of it; anything else is an address, as urlFromTypedAddress takes it.
QUrl urlFromTypedText(const QString &typed, const QString &searchQuery);
