// The request worker's share of a fetch: one libcurl transfer as the request
// slots describe it, and the state kept between transfers.
#pragma once

// Performs the request that the slots describe with httpObject (making the
// handle first if there is none), stores the body in responseText and how it
// ended in responseOutcome. Any failure, a transfer cut short included,
// stores an empty text: a partial page is never handed on. When no handle
// can be made nothing is sent and responseText keeps its value.
void performRequest();

// Clears a cancel and the byte count left from an earlier request; fetchUrl
// calls it before it starts the worker.
void armCancel();

// Releases the transfer state kept between requests (and with it the open
// connections); the next request makes it anew.
void releaseTransferState();
