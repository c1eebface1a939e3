# Rewrites the scale points of the LV2 plug-in description (dsp.ttl) that the
# framework's JUCE 7 writes as normalised values (0, 0.2, ... 1) although the
# parameter's lv2:minimum and lv2:maximum are plain values (0 to 5): hosts
# then offer six labels for the values 0 to 1 and a choice of "Cloud" sets
# "Chamber". Each scale point k of n gets min + k * (max - min) / (n - 1), the
# plain value its label stands for (JUCE 8 writes these itself).
#   cmake -DTTL=<dsp.ttl> -P lv2-scale-points.cmake
if(NOT EXISTS "${TTL}")
    message(FATAL_ERROR "no such file: ${TTL}")
endif()
file(READ "${TTL}" text)
string(REPLACE ";" "<SEMICOLON>" text "${text}")
string(REPLACE "\n\n" ";" blocks "${text}")

set(out "")
set(first TRUE)
foreach(block IN LISTS blocks)
    if(block MATCHES "lv2:enumeration"
       AND block MATCHES "lv2:minimum ([-0-9]+)[ \t]*<SEMICOLON>"
       AND block MATCHES "lv2:maximum ([-0-9]+)[ \t\n]")
        string(REGEX MATCH "lv2:minimum ([-0-9]+)" _ "${block}")
        set(min "${CMAKE_MATCH_1}")
        string(REGEX MATCH "lv2:maximum ([-0-9]+)" _ "${block}")
        set(max "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "rdf:value [^ \t\n]+ <SEMICOLON>" points "${block}")
        list(LENGTH points count)
        math(EXPR span "${max} - ${min}")
        math(EXPR last "${count} - 1")
        if(count GREATER 1)
            math(EXPR remainder "${span} % ${last}")
        else()
            set(remainder 1)
        endif()
        if(remainder EQUAL 0)
            math(EXPR step "${span} / ${last}")
            set(rewritten "")
            set(rest "${block}")
            set(k 0)
            while(rest MATCHES "^(.*)rdf:value [^ \t\n]+ <SEMICOLON>(.*)$")
                # Last occurrence first: the greedy match finds the final point.
                math(EXPR index "${last} - ${k}")
                math(EXPR value "${min} + ${index} * ${step}")
                set(rewritten "rdf:value ${value} <SEMICOLON>${CMAKE_MATCH_2}${rewritten}")
                set(rest "${CMAKE_MATCH_1}")
                math(EXPR k "${k} + 1")
            endwhile()
            set(block "${rest}${rewritten}")
        endif()
    endif()
    if(first)
        set(out "${block}")
        set(first FALSE)
    else()
        string(APPEND out "\n\n${block}")
    endif()
endforeach()
string(REPLACE "<SEMICOLON>" ";" out "${out}")
file(WRITE "${TTL}" "${out}")
