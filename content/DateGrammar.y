/* The grammar of date texts: a sequence of time, date and relative items in
   any order, at most one time and one date.  The tokens come from
   DateLexerC, the items go into a DateParserC. */

%define api.prefix {dg}
%define api.pure full
%define api.value.type {long long}
%parse-param {DateLexerC& lexer} {DateParserC& date}
%lex-param {DateLexerC& lexer}

%code requires {
class DateLexerC;
class DateParserC;
}

%code {
#include "content/DateLexerC.h"
#include "content/DateParserC.h"

/* A deeper stack than this is no date. */
#define YYMAXDEPTH 500

static int dglex(long long* value, DateLexerC& lexer)
{
    return lexer.Next(*value);
}

/* A text that is no date has no further diagnosis. */
static void dgerror(DateLexerC&, DateParserC&, const char*)
{
}

#define CLOCK(h, m, s, meridian) \
    if (!date.AddClock((h), (m), (s), (meridian))) YYABORT
#define NUMERIC_ZONE(hhmm) \
    if (!date.SetNumericZone(hhmm)) YYABORT
}

%token DT_UNUMBER DT_SNUMBER DT_MONTH DT_DAY DT_ZONE DT_DAYZONE DT_MERIDIAN
%token DT_SECOND_UNIT DT_MONTH_UNIT

/* Where a token could either continue the item at hand or begin the next
   one, it continues the item: in "12 Jan 99" the 12 is a day, not an hour,
   and 99 the year; a signed number after a time or a zone word is a zone,
   not the start of a relative item. */
%expect 6

%%

spec:
      %empty
    | spec item
    ;

item:
      time
    | date
    | relative
    ;

time:
      clock
    | clock zone
    ;

clock:
      DT_UNUMBER meridian
        {
            if ($2 == DateParserC::HOUR24)
                date.MarkBareClock();
            if ($1 < 100) {
                CLOCK($1, 0, 0, DateParserC::MeridianT($2));
            } else {
                CLOCK($1 / 100, $1 % 100, 0, DateParserC::MeridianT($2));
            }
        }
    | DT_UNUMBER ':' DT_UNUMBER meridian
        { CLOCK($1, $3, 0, DateParserC::MeridianT($4)); }
    | DT_UNUMBER ':' DT_UNUMBER DT_SNUMBER
        {
            CLOCK($1, $3, 0, DateParserC::HOUR24);
            NUMERIC_ZONE($4);
        }
    | DT_UNUMBER ':' DT_UNUMBER ':' DT_UNUMBER meridian
        { CLOCK($1, $3, $5, DateParserC::MeridianT($6)); }
    | DT_UNUMBER ':' DT_UNUMBER ':' DT_UNUMBER DT_SNUMBER
        {
            CLOCK($1, $3, $5, DateParserC::HOUR24);
            NUMERIC_ZONE($6);
        }
    ;

meridian:
      %empty { $$ = DateParserC::HOUR24; }
    | DT_MERIDIAN
    ;

zone:
      DT_ZONE { date.SetZone($1, DateParserC::DAYLIGHT_OFF); }
    | DT_DAYZONE { date.SetZone($1, DateParserC::DAYLIGHT_ON); }
    | DT_ZONE DT_SNUMBER
        {
            if ($1 != 0) YYABORT;
            NUMERIC_ZONE($2);
        }
    | DT_SNUMBER { NUMERIC_ZONE($1); }
    ;

date:
      DT_UNUMBER '/' DT_UNUMBER
        { if (!date.AddDate($1, $3)) YYABORT; }
    | DT_UNUMBER '/' DT_UNUMBER '/' DT_UNUMBER
        {
            bool added = $1 > 100 ? date.AddDate($1, $3, $5)
                                  : date.AddDate($5, $1, $3);
            if (!added) YYABORT;
        }
    | DT_MONTH DT_UNUMBER
        { if (!date.AddDate($1, $2)) YYABORT; }
    | DT_MONTH DT_UNUMBER ',' DT_UNUMBER
        { if (!date.AddDate($4, $1, $2)) YYABORT; }
    | DT_UNUMBER DT_MONTH
        { if (!date.AddDate($2, $1)) YYABORT; }
    | DT_UNUMBER DT_MONTH DT_UNUMBER
        { if (!date.AddDate($3, $2, $1)) YYABORT; }
    | DT_DAY ',' DT_UNUMBER DT_MONTH DT_UNUMBER
        { if (!date.AddDate($5, $4, $3)) YYABORT; }
    ;

relative:
      number DT_SECOND_UNIT
        { if (!date.AddRelativeSeconds($1, $2)) YYABORT; }
    | number DT_MONTH_UNIT
        { if (!date.AddRelativeMonths($1, $2)) YYABORT; }
    ;

number:
      DT_UNUMBER
    | DT_SNUMBER
    ;

%%
