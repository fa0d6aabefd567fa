// The conversion a synchronisation uses: a card's vCard as an export writes it (the card itself
// inside, so that it comes back byte for byte), and the card a contact's vCard gives as an
// import reads it.
#pragma once

#include "sync/merge.h"

namespace cardsync {

Conversion contactsconversion();

}  // namespace cardsync
