// SPDX-License-Identifier: MIT
/* The dispatch interface _DORVA_RFID of the reader control, written once: the
   14 methods in the order of the type library, each with its DISPID, its
   result and its parameters. The type library's IDL (module/ORVA_RFID.idl,
   through the C preprocessor), the dispatch table (control/win32) and the
   check of the control's member declarations (dispatch_methods.cpp) are made
   from it. The DISPIDs never change: early-bound hosts compile them into
   their calls.

   ORVA_DISPATCH_METHODS(M, O, P) expands to one M(...) for each method that
   the control has on every platform, and one O(...) for a method of the OLE
   side only (Windows):
     M(Name, DISPID, RESULT, (P(TYPE, name), ...))
   RESULT is VOID, SHORT or BOOL; TYPE is SHORT, BOOL, STR_IN (a string by
   value, seen by the method as single-byte text) or STR_OUT (a string by
   reference, which the method may replace). BOOL crosses the interface as an
   automation Boolean. Nothing but preprocessor definitions may stand in this
   file: the type library compiler's input includes it. */
#ifndef ORVA_DISPATCH_METHODS_H
#define ORVA_DISPATCH_METHODS_H

/* clang-format off */
#define ORVA_DISPATCH_METHODS(M, O, P)                                                          \
    M(SetTagType, 1, BOOL, (P(SHORT, sTagType)))                                                \
    M(SetReadCount, 2, VOID, (P(SHORT, sReadCount)))                                            \
    M(InitReader, 3, SHORT, (P(SHORT, sPort), P(SHORT, sPage), P(BOOL, bOnlyDifferent),         \
                             P(SHORT, sPause)))                                                 \
    M(ReadPage, 4, SHORT, (P(STR_OUT, lpszPage)))                                               \
    M(CloseReader, 5, VOID, ())                                                                 \
    M(ReadPageWait, 6, SHORT, (P(SHORT, sPort), P(SHORT, sPage), P(STR_OUT, lpszPage),          \
                               P(SHORT, sTimeout)))                                             \
    M(ReadPageOnce, 7, SHORT, (P(SHORT, sPort), P(SHORT, sPage), P(STR_OUT, lpszPage)))         \
    M(WritePage, 8, SHORT, (P(SHORT, sPort), P(SHORT, sPage), P(STR_IN, lpszPage)))             \
    M(Login, 9, SHORT, (P(SHORT, sPort), P(SHORT, bNo), P(STR_IN, lpszPassword)))               \
    M(GetVersion, 10, SHORT, (P(SHORT, sPort), P(STR_OUT, lpszManufacturer),                    \
                              P(STR_OUT, lpszProductNo), P(STR_OUT, lpszVersionNo),             \
                              P(STR_OUT, lpszSerialNo)))                                        \
    M(Reset, 11, SHORT, (P(SHORT, sPort)))                                                      \
    M(GetErrorMsgEng, 12, VOID, (P(STR_OUT, lpszMessage)))                                      \
    M(GetErrorMsgGer, 13, VOID, (P(STR_OUT, lpszMessage)))                                      \
    /* The stock DISPID_ABOUTBOX of OLE controls: a host shows the About box                   \
       by it without reading the type library. */                                               \
    O(AboutBox, (-552), VOID, ())
/* clang-format on */

#endif
