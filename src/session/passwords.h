#pragma once

#include <QString>

namespace pension::app {

// An Argon2id hash of `password` (libsodium, interactive limits) in the self-describing text form
// "$argon2id$v=19$m=...,t=...,p=...$salt$hash"; a new salt each time.
QString hashPassword(const QString &password);

// True when `typed` is the password behind the hash `stored`; false for anything that is not a
// hash.
bool verifyPassword(const QString &stored, const QString &typed);

// True when `text` has the form of a hash made by hashPassword.
bool isPasswordHash(const QString &text);

} // namespace pension::app
