#!/usr/bin/env bash
# Writes a full catalogue of 2000 made-up books to standard output as the
# data file holds it: five lines a book, Windows-1252, CR LF, umlauts included.
#   bash bench/full_catalogue.sh > buchkart.dat
set -euo pipefail
awk 'BEGIN {
    split("Brandner Okonkwo Weißgerber Faltermeier Özdemir Lindqvist Krämer Huber Jäger Sommer", sur, " ")
    split("Hedwig Lisa Anton Rosa Ümran Åsa Jörg Maria Paul Grete", first, " ")
    split("Die Mühle|Sternenstaub über Lübeck|Alte Märchen|Das Jahr der stillen Wasser|Äpfel im Herbst|Die Straße nach Süden", ttl, "|")
    split("S|T|U|SG||TU|G|S", kz, "|")
    for (r = 1; r <= 2000; r++) {
        printf "%s, %s\r\n", sur[r % 10 + 1], first[int(r / 10) % 10 + 1]
        printf "%s, Band %d\r\n", ttl[r % 6 + 1], r
        printf "%c-%03d\r\n", 65 + int((r - 1) / 500), (r - 1) % 500 + 1
        printf "%d\r\n", 1900 + r % 120
        printf "%s\r\n", kz[r % 8 + 1]
    }
}' | iconv -f UTF-8 -t WINDOWS-1252
