#include "io/workbook/FormulaValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "io/util/A1.h"
#include "io/util/PyNum.h"
#include "io/workbook/WorksheetImpl.h"

namespace hvac::io {

namespace {

std::uint64_t key_of(int row, int col) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(col);
}

// Recursive-descent parser over the formula text; the cell function supplies operands.
class Parser {
  public:
    Parser(std::string_view text, FormulaValues& owner) : text_(text), owner_(owner) {}

    using CellFn = std::optional<double> (*)(FormulaValues&, int, int, bool);

    std::optional<double> parse(CellFn cell) {
        cell_ = cell;
        auto v = expression();
        skip_blanks();
        if (pos_ != text_.size()) return std::nullopt;
        return v;
    }

  private:
    std::optional<double> expression() {
        auto value = term();
        while (value) {
            skip_blanks();
            if (accept('+')) {
                auto rhs = term();
                if (!rhs) return std::nullopt;
                *value += *rhs;
            } else if (accept('-')) {
                auto rhs = term();
                if (!rhs) return std::nullopt;
                *value -= *rhs;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> term() {
        auto value = factor();
        while (value) {
            skip_blanks();
            if (accept('*')) {
                auto rhs = factor();
                if (!rhs) return std::nullopt;
                *value *= *rhs;
            } else if (accept('/')) {
                auto rhs = factor();
                if (!rhs || *rhs == 0) return std::nullopt;
                *value /= *rhs;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> factor() {
        skip_blanks();
        if (accept('-')) {
            Nesting nesting(*this);
            if (!nesting.ok()) return std::nullopt;
            auto v = factor();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (accept('(')) {
            Nesting nesting(*this);
            if (!nesting.ok()) return std::nullopt;
            auto v = expression();
            skip_blanks();
            return v && accept(')') ? v : std::nullopt;
        }
        if (pos_ < text_.size() &&
            (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
            return number();
        }
        if (text_.substr(pos_, 4) == "SUM(") {
            pos_ += 4;
            return sum();
        }
        auto ref = cell_ref();
        if (!ref) return std::nullopt;
        return cell_(owner_, ref->row, ref->col, false);
    }

    std::optional<double> sum() {
        double total = 0;
        do {
            skip_blanks();
            auto first = cell_ref();
            if (!first) return std::nullopt;
            CellPos last = *first;
            if (accept(':')) {
                auto second = cell_ref();
                if (!second) return std::nullopt;
                last = *second;
            }
            if (!owner_.reads_rows(std::min(first->row, last.row), std::max(first->row, last.row)))
                return std::nullopt;
            // Only written cells can add anything: the loop never leaves them.
            const auto& rows = owner_.sheet().impl().rows;
            const int last_row = std::min<long>(last.row, static_cast<long>(rows.size()) - 1);
            for (int r = first->row; r <= last_row; ++r) {
                const int last_col =
                    std::min<long>(last.col, static_cast<long>(rows[r].size()) - 1);
                for (int c = first->col; c <= last_col; ++c) {
                    auto v = cell_(owner_, r, c, true);
                    if (!v) return std::nullopt;
                    total += *v;
                }
            }
            skip_blanks();
        } while (accept(','));
        return accept(')') ? std::optional<double>(total) : std::nullopt;
    }

    std::optional<double> number() {
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
            ++pos_;
        }
        return parse_number(text_.substr(start, pos_ - start));
    }

    std::optional<CellPos> cell_ref() {
        accept('$');
        int col = 0, letters = 0;
        while (pos_ < text_.size() && std::isupper(static_cast<unsigned char>(text_[pos_])) &&
               letters < 3) {
            col = col * 26 + (text_[pos_++] - 'A' + 1);
            ++letters;
        }
        accept('$');
        long row = 0;
        int digits = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) &&
               digits < 7) {
            row = row * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        if (letters == 0 || digits == 0 || row == 0) return std::nullopt;
        return CellPos{static_cast<int>(row - 1), col - 1};
    }

    bool accept(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void skip_blanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }

    // Bounds the parser's recursion on nested brackets and signs.
    class Nesting {
      public:
        explicit Nesting(Parser& p) : p_(p) { ++p_.depth_; }
        ~Nesting() { --p_.depth_; }
        bool ok() const { return p_.depth_ <= kMaxNesting; }

      private:
        Parser& p_;
    };
    static constexpr int kMaxNesting = 20;

    std::string_view text_;
    FormulaValues& owner_;
    CellFn cell_ = nullptr;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

void FormulaValues::read_rows(int first, int end) {
    first_row_ = first;
    end_row_ = end;
    memo_.clear();
}

std::optional<double> FormulaValues::evaluate(std::string_view formula) {
    if (formula.empty() || formula[0] != '=') return std::nullopt;
    auto cell = [](FormulaValues& self, int row, int col, bool in_sum) {
        return self.operand_of_cell(row, col, in_sum);
    };
    Parser parser(formula.substr(1), *this);
    auto value = parser.parse(cell);
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Operands are read from the sheet's slots: Worksheet::cell would copy each
// text into its lookup cache, which a large cost sheet fills many times over.
std::optional<double> FormulaValues::value_of_cell(int row, int col) {
    const Worksheet::Impl& impl = sheet_.impl();
    const Slot* s = impl.find(row, col);
    if (!s || s->kind != Slot::Formula) return std::nullopt;
    const std::uint64_t key = key_of(row, col);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    if (in_progress_[key]) return std::nullopt;  // a circular reference has no value
    // A chain of formulas deeper than any the program builds gets no value
    // instead of exhausting the stack.
    if (depth_ >= kMaxDepth) {
        in_progress_.erase(key);
        return std::nullopt;
    }
    in_progress_[key] = true;
    // The pool's texts stay where they are while the sheet is only read.
    const std::string& formula = impl.texts.text(s->text_id);
    ++depth_;
    auto value = evaluate(formula);
    --depth_;
    in_progress_.erase(key);
    memo_[key] = value;
    return value;
}

std::optional<double> FormulaValues::operand_of_cell(int row, int col, bool in_sum) {
    // Every formula together reads at most this many operands; past it the
    // remaining formulas simply carry no value.
    if (++reads_ > kMaxReads) return std::nullopt;
    if (!reads_rows(row, row)) return std::nullopt;
    const Worksheet::Impl& impl = sheet_.impl();
    const Slot* s = impl.find(row, col);
    if (!s) return 0.0;
    switch (s->kind) {
        case Slot::Empty:
        case Slot::Blank:
            return 0.0;
        case Slot::Number:
            return s->number;
        case Slot::Formula:
            return value_of_cell(row, col);
        case Slot::Bool:
            return in_sum ? 0.0 : s->number;
        case Slot::String: {
            if (in_sum) return 0.0;
            const std::string& text = impl.texts.text(s->text_id);
            if (text.empty()) return 0.0;
            return parse_number(text);
        }
    }
    return std::nullopt;
}

}  // namespace hvac::io
